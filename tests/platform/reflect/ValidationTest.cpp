// Rules over several fields (validations) and the asset check's exit: what is wrong must be a data
// error naming the file, object, component and field; what may be meant is only warned about.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/LogCapture.h"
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

class ValidationTest : public testing_support::TestWorld {
protected:
    std::map<std::string, std::string> files;

    void SetUp() override {
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Record<Span>("Span");
        r.Component<Ruled>("Ruled");
        r.Component<RuledMore>("RuledMore");
        r.Asset<RuledAsset>("RuledAsset");
        r.Asset<ComplainingAsset>("ComplainingAsset");
        AssetDatabase::Instance().Clear();
        SceneData::SetDataFileReader([this](const std::filesystem::path& file, std::string& error) {
            auto it = files.find(file.lexically_normal().string());
            if (it == files.end()) {
                error = "no file " + file.string();
                return std::optional<std::string>();
            }
            return std::optional<std::string>(it->second);
        });
    }
    void TearDown() override {
        SceneData::SetDataFileReader(nullptr);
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

}  // namespace
