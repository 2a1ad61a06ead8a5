// Rules over several fields (validations) and the asset check's exit: what is wrong must be a data
// error naming the file, object, component and field; what may be meant is only warned about.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/LogCapture.h"
#include "support/InMemoryDataFiles.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A span: it needs its end beyond its start; an empty one may be meant and is only remarked on.
struct Span {
    int from = 0;
    int to = 1;
    static void Describe(TypeBuilder<Span>& t) {
        t.Field("from", &Span::from).Field("to", &Span::to).Validate([](const Span& s, Validation& v) {
            if (s.to < s.from) v.Error("to", "ends before it starts");
            if (s.to == s.from) v.Warning("to", "is empty");
        });
    }
};

class Ruled : public Behaviour {
public:
    int low = 0;
    int high = 10;
    float gap = 1;
    std::vector<Span> spans;
    static void Describe(TypeBuilder<Ruled>& t) {
        t.Field("low", &Ruled::low)
            .Field("high", &Ruled::high)
            .Field("gap", &Ruled::gap, FieldRange{.min = 0, .max = 10, .aboveMin = true})
            .Field("spans", &Ruled::spans)
            .Validate([](const Ruled& r, Validation& v) {
                if (r.high <= r.low) v.Error("high", "must be above low");
            });
    }
};

// A derived component keeps its base's rules.
class RuledMore : public Ruled {
public:
    static void Describe(TypeBuilder<RuledMore>& t) { t.Base<Ruled>(); }
};

class RuledAsset : public Asset {
public:
    Span span;
    static void Describe(TypeBuilder<RuledAsset>& t) {
        t.Field("span", &RuledAsset::span).Validate([](const RuledAsset& a, Validation& v) {
            if (a.span.from < 0) v.Error("span.from", "must not be negative");
        });
    }
};

// An asset whose loading code logs a mistake instead of reporting it.
class ComplainingAsset : public Asset {
public:
    void OnLoaded() override { log::Error("something is wrong with '{}'", Name()); }
};

// Something to point at, and a slot in a list that names one.
class Kind : public Asset {};
struct Slot {
    Ref<SceneObject> at;
    static void Describe(TypeBuilder<Slot>& t) { t.Field("at", &Slot::at, Required); }
};

// A component that cannot work without an object, a component, an asset, a template and a key.
class Needy : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Ruled> ruled;
    Ref<Kind> kind;
    Ref<SceneObject> pooled;
    std::string key;
    std::vector<Slot> slots;
    static void Describe(TypeBuilder<Needy>& t) {
        t.Field("target", &Needy::target, Required)
            .Field("ruled", &Needy::ruled, Required)
            .Field("kind", &Needy::kind, Required)
            .Field("pooled", &Needy::pooled, Required)
            .Field("key", &Needy::key, Required, Unique)
            .Field("slots", &Needy::slots);
    }
};

class NeedyAsset : public Asset {
public:
    Ref<Kind> kind;
    static void Describe(TypeBuilder<NeedyAsset>& t) { t.Field("kind", &NeedyAsset::kind, Required); }
};

class ValidationTest : public testing_support::TestWorld {
protected:
    std::map<std::string, std::string> files;
    testsupport::InMemoryDataFiles reader{files};

    void SetUp() override {
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Record<Span>("Span");
        r.Component<Ruled>("Ruled");
        r.Component<RuledMore>("RuledMore");
        r.Asset<RuledAsset>("RuledAsset");
        r.Asset<ComplainingAsset>("ComplainingAsset");
        r.Asset<Kind>("Kind");
        r.Record<Slot>("Slot");
        r.Component<Needy>("Needy");
        r.Asset<NeedyAsset>("NeedyAsset");
        AssetDatabase::Instance().Clear();
    }
    void TearDown() override {
        AssetDatabase::Instance().Clear();
    }

    // Builds the scene as a scene load does; returns every error as text.
    std::vector<std::string> Load(const std::string& sceneText) {
        files["scenes/s.json"] = sceneText;
        std::vector<DataError> errors;
        Scene& scene = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildScene("scenes/s.json", errors);
        if (!ok)
            for (SceneObject* root : scene.Roots()) engine.DestroyImmediate(*root);
        engine.FinishSceneLoad(scene);
        EXPECT_EQ(ok, errors.empty());
        std::vector<std::string> text;
        for (auto& e : errors) text.push_back(e.ToString());
        return text;
    }
};

std::string Component(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": ")" + type +
           R"(", )" + fields + "}]}]}]}";
}

TEST_F(ValidationTest, ARuleBrokenInAFileIsOneErrorNamingWhereItIs) {
    files["prefabs/p.json"] = R"({"name": "P", "components": [{"type": "Ruled", "low": 1, "high": 5}]})";
    struct Case {
        const char* what;
        std::string scene, expected;
    };
    const Case cases[] = {
        {"component", Component("Ruled", R"("low": 5, "high": 5)"),
         "scenes/s.json: object 'A/B', component Ruled, field high: must be above low"},
        {"a base's rule", Component("RuledMore", R"("low": 7, "high": 2)"),
         "scenes/s.json: object 'A/B', component RuledMore, field high: must be above low"},
        {"record in an array", Component("Ruled", R"("spans": [{"from": 0, "to": 2}, {"from": 3, "to": 1}])"),
         "component Ruled, field spans[1].to: ends before it starts"},
        {"number above its minimum", Component("Ruled", R"("gap": 0)"),
         "field gap: must be above 0 and at most 10, found 0"},
        // The instance's override broke the rule: its file is the one to fix, not the prefab.
        {"override",
         R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {"": {"Ruled": {"high": 0}}}}]})",
         "scenes/s.json: object 'P', component Ruled, field high: must be above low"},
    };
    for (const Case& c : cases) {
        auto errors = Load(c.scene);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.what << ": " << errors[0];
    }
    EXPECT_TRUE(Load(Component("Ruled", R"("gap": 10, "spans": [{"from": 0, "to": 2}])")).empty());
}

TEST_F(ValidationTest, AnAssetsRulesRunOnceItsFieldsAreRead) {
    files["config/a.json"] = R"({"assets": [{"type": "RuledAsset", "name": "Good"},
        {"type": "RuledAsset", "name": "Bad", "span": {"from": -1}},
        {"type": "RuledAsset", "name": "Reversed", "span": {"from": 4, "to": 2}}]})";
    std::vector<DataError> errors;
    EXPECT_FALSE(AssetDatabase::Instance().LoadFiles({"config/a.json"}, errors));
    std::vector<std::string> text;
    for (auto& e : errors) text.push_back(e.ToString());
    EXPECT_EQ(
        text,
        (std::vector<std::string>{
            "config/a.json: object 'Reversed', component RuledAsset, field span.to: ends before it starts",
            "config/a.json: object 'Bad', component RuledAsset, field span.from: must not be negative"}));
}

TEST_F(ValidationTest, WhatMayBeMeantIsWarnedAboutOnceAndLoads) {
    testing_support::LogCapture log;
    auto errors = Load(Component("Ruled", R"("spans": [{"from": 2, "to": 2}])"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(log.Warnings("scenes/s.json: object 'A/B', component Ruled, field spans[0].to: is empty"), 1);
    // A copy is the data that was checked already: it is not warned about again.
    Transform* b = engine.ActiveScene().Roots().front()->GetTransform().Find("B");
    ASSERT_TRUE(b);
    Instantiate(b->GetSceneObject());
    EXPECT_EQ(log.Warnings("is empty"), 1);
}

TEST_F(ValidationTest, TheCheckFailsOnAnErrorThatLoadingOnlyLogged) {
    testsupport::TempDir dir;  // no scenes or prefabs to find
    files["project.json"] = R"({"scenes": [], "assets": ["config/a.json"]})";
    files["config/a.json"] = R"({"assets": [{"type": "ComplainingAsset", "name": "Moody"}]})";
    auto errors = Project::CheckAll(dir.Path());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "<data>: 1 error(s) were logged while the files were read (above)");
}

// The fields of a Needy on A/B with everything set; `change` replaces (or with "", leaves out) some.
std::string NeedyFields(const std::map<std::string, std::string>& change = {}) {
    std::map<std::string, std::string> fields{{"target", R"({"ref": "C"})"},
                                              {"ruled", R"({"ref": "A", "component": "Ruled"})"},
                                              {"kind", R"({"asset": "Kind"})"},
                                              {"pooled", R"({"prefab": "prefabs/t.json"})"},
                                              {"key", R"("k")"}};
    for (const auto& [name, value] : change) fields[name] = value;
    std::string text = R"("type": "Needy")";
    for (const auto& [name, value] : fields)
        if (!value.empty()) text += ", \"" + name + "\": " + value;
    return text;
}

std::string NeedyScene(const std::map<std::string, std::string>& change = {}) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Ruled"}], "children": [{"name": "B",
        "components": [{)" +
           NeedyFields(change) + R"(}]}]}, {"name": "C"}]})";
}

TEST_F(ValidationTest, AnEmptyRequiredFieldIsAnErrorOfTheFileThatLeftItEmpty) {
    const std::string project = R"({"scenes": ["scenes/s.json"], "assets": ["config/a.json"]})";
    const std::string assets = R"({"assets": [{"type": "Kind", "name": "Kind"}]})";
    // A prefab with everything set, relative to its own root.
    const std::string prefab = R"({"name": "N", "components": [{"type": "Ruled"}, {"type": "Needy",
        "target": {"ref": ""}, "ruled": {"ref": "", "component": "Ruled"}, "kind": {"asset": "Kind"},
        "pooled": {"prefab": "prefabs/t.json"}, "key": "n"}]})";
    const std::string instance = R"({"objects": [{"prefab": "prefabs/n.json", "overrides": {"": {"Needy": )";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;  // over the complete ones
        std::string expected;
    };
    const Case cases[] = {
        {"object left out",
         {{"scenes/s.json", NeedyScene({{"target", ""}})}},
         "scenes/s.json: object 'A/B', component Needy, field target: is required and is empty"},
        {"component null",
         {{"scenes/s.json", NeedyScene({{"ruled", "null"}})}},
         "scenes/s.json: object 'A/B', component Needy, field ruled: is required and is empty"},
        {"asset null",
         {{"scenes/s.json", NeedyScene({{"kind", "null"}})}},
         "scenes/s.json: object 'A/B', component Needy, field kind: is required and is empty"},
        {"template left out",
         {{"scenes/s.json", NeedyScene({{"pooled", ""}})}},
         "scenes/s.json: object 'A/B', component Needy, field pooled: is required and is empty"},
        {"text blank",
         {{"scenes/s.json", NeedyScene({{"key", R"("")"}})}},
         "scenes/s.json: object 'A/B', component Needy, field key: is required and is empty"},
        {"record in a list",
         {{"scenes/s.json", NeedyScene({{"slots", R"([{"at": {"ref": "C"}}, {"at": null}])"}})}},
         "scenes/s.json: object 'A/B', component Needy, field slots[1].at: is required and is empty"},
        // Left out by the prefab: the prefab is the file to fix, whoever instances it.
        {"empty in a prefab",
         {{"prefabs/n.json", R"({"name": "N", "components": [{"type": "Ruled"}, {)" +
                                 NeedyFields({{"target", R"({"ref": ""})"}, {"ruled", ""}}) + "}]}"},
          {"scenes/s.json", R"({"objects": [{"prefab": "prefabs/n.json"}]})"}},
         "prefabs/n.json: object 'N', component Needy, field ruled: is required and is empty"},
        // Emptied by an instance: the instancing file is.
        {"emptied by an override",
         {{"scenes/s.json", instance + R"({"kind": null}}}}]})"}},
         "scenes/s.json: object 'N', component Needy, field kind: is required and is empty"},
        {"asset's field",
         {{"config/a.json", R"({"assets": [{"type": "Kind", "name": "Kind"}, {"type": "NeedyAsset",
             "name": "Lonely"}]})"}},
         "config/a.json: object 'Lonely', component NeedyAsset, field kind: is required and is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        files.clear();
        for (const auto& [name, text] :
             std::map<std::string, std::string>{{"project.json", project},
                                                {"config/a.json", assets},
                                                {"prefabs/n.json", prefab},
                                                {"prefabs/t.json", R"({"name": "T"})"},
                                                {"scenes/s.json", NeedyScene()}})
            files[name] = text;
        for (const auto& [name, text] : c.files) files[name] = text;
        // The check lists the folders on the disk and reads the files through the reader.
        for (const auto& [name, text] : files) {
            std::filesystem::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }

        // At load: the assets, then the scene.
        std::vector<DataError> assetErrors;
        AssetDatabase::Instance().Clear();
        AssetDatabase::Instance().LoadFiles({"config/a.json"}, assetErrors);
        std::vector<std::string> loaded;
        for (auto& e : assetErrors) loaded.push_back(e.ToString());
        for (auto& e : Load(files["scenes/s.json"])) loaded.push_back(e);
        EXPECT_EQ(loaded, std::vector<std::string>{c.expected});

        // In the asset check: the same error, and (for the prefab) the same again where it is checked
        // on its own; nothing else.
        std::vector<std::string> checked;
        for (auto& e : Project::CheckAll(dir.Path())) checked.push_back(e.ToString());
        EXPECT_NE(std::find(checked.begin(), checked.end(), c.expected), checked.end())
            << testing::PrintToString(checked);
        for (const std::string& e : checked) EXPECT_EQ(e, c.expected);
    }
}

TEST_F(ValidationTest, ARequiredFieldIsCheckedOnceForTheDataAndNotForWhatTheGameDoesWithIt) {
    files["prefabs/t.json"] = R"({"name": "T"})";
    AssetDatabase::Instance().Add<Kind>("Kind");
    // A reference that leads nowhere is that one error, not also an empty field.
    auto errors = Load(NeedyScene({{"target", R"({"ref": "Nowhere"})"}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field target: no object at path 'Nowhere'"), std::string::npos) << errors[0];

    // What a loaded reference names may be destroyed while the game runs; a copy made after that is
    // no data error.
    ASSERT_TRUE(Load(NeedyScene()).empty());
    testing_support::LogCapture log;
    SceneObject* a = engine.ActiveScene().Roots().front();
    SceneObject* c = engine.ActiveScene().Roots().back();
    ASSERT_EQ(c->Name(), "C");
    engine.DestroyImmediate(*c);
    SceneObject& copy = Instantiate(a->GetTransform().Find("B")->GetSceneObject());
    EXPECT_EQ(log.Errors(), 0) << testing::PrintToString(log.Texts());
    EXPECT_FALSE(copy.GetComponent<Needy>()->target);
}

}  // namespace
