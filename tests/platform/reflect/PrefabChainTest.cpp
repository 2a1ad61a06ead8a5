// Prefabs built on other prefabs: an instance is the same object however long its chain of prefab
// files is and however it is made (placed in a scene, placed inside another prefab, copied from a
// template), and every data error names the file that wrote the value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/ObjectTreeSnapshot.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using testsupport::ObjectTreeSnapshot;

namespace {

// The awakened count is left out of Describe, so data cannot set it and it only grows through
// Awake.
class ChainPart : public Behaviour {
public:
    int level = 0;
    std::string label;
    std::string id;
    Ref<SceneObject> hand;
    int awakened = 0;
    void Awake() override { ++awakened; }
    static void Describe(TypeBuilder<ChainPart>& t) {
        // Unique makes the loader report a second object with the same written value. Parts whose
        // data gives no _id do not clash, as the two in Base.json show.
        t.Field("_level", &ChainPart::level)
            .Field("_label", &ChainPart::label)
            .Field("_id", &ChainPart::id, Unique)
            .Field("_hand", &ChainPart::hand);
    }
};

// Holds a component, an object and a transform reference. All three are written as the same kind
// of path, and the field's type decides what the path yields.
class ChainHolder : public Behaviour {
public:
    Ref<ChainPart> part;
    Ref<SceneObject> hand;
    Ref<Transform> pocket;
    static void Describe(TypeBuilder<ChainHolder>& t) {
        t.Field("_part", &ChainHolder::part)
            .Field("_hand", &ChainHolder::hand)
            .Field("_pocket", &ChainHolder::pocket);
    }
};

// Three levels: Top is an instance of Middle, which is an instance of Base. Each level adds
// components, children and overrides; Top has no name of its own and takes Middle's.
const char* const kBase = R"({"name": "Base", "tag": "Base", "layer": 3,
    "components": [{"type": "ChainPart", "_level": 1, "_label": "base", "_hand": {"ref": "Hand"}}],
    "children": [{"name": "Hand", "components": [{"type": "ChainPart", "_level": 1}]}]})";
// Override keys are paths from the instance's root, with "" for the root itself, then a component
// type, then its fields. The added ChainHolder refers both to Hand, inherited from Base, and to
// Pocket, which this level adds.
const char* const kMiddle = R"({"prefab": "prefabs/Base.json", "name": "Middle", "layer": 4,
    "overrides": {"": {"ChainPart": {"_level": 2, "_label": "middle"}},
                  "Hand": {"ChainPart": {"_level": 2, "_label": "middle"}}},
    "components": [{"type": "ChainHolder", "_part": {"ref": ""}, "_hand": {"ref": "Hand"}, "_pocket": {"ref": "Pocket"}}],
    "children": [{"name": "Pocket"}]})";
// Only _level is overridden on Hand, so its _label stays as Middle wrote it. The second
// ChainHolder is added after Middle's and does not replace it. Badge's _part has an empty path and
// still means the root of the instance, not Badge, which has no ChainPart.
const char* const kTop = R"({"prefab": "prefabs/Middle.json",
    "overrides": {"Hand": {"ChainPart": {"_level": 3}}},
    "components": [{"type": "ChainHolder", "_part": {"ref": "Hand"}, "_pocket": {"ref": "Pocket"}}],
    "children": [{"name": "Badge", "components": [{"type": "ChainHolder", "_part": {"ref": ""}, "_hand": {"ref": "Badge"}}]}]})";

class PrefabChainTest : public testing_support::TestWorld {
protected:
    testsupport::TempDir dir;
    // Shared by Build and the direct Prefab calls, and neither helper empties it, so a test that
    // builds repeatedly must clear it in between.
    std::vector<DataError> errors;

    void SetUp() override {
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Component<ChainPart>("ChainPart");
        r.Component<ChainHolder>("ChainHolder");
        AssetDatabase::Instance().Clear();
        SceneData::SetDataRoot(dir.Path());
        Write("prefabs/Base.json", kBase);
        Write("prefabs/Middle.json", kMiddle);
        Write("prefabs/Top.json", kTop);
        Write("prefabs/Shelf.json", R"({"name": "Shelf", "children": [{"prefab": "prefabs/Top.json"}]})");
    }
    void Write(const std::string& name, const std::string& text) {
        // An ofstream does not create missing folders, so the parent has to exist before the file
        // is opened.
        std::filesystem::create_directories((dir.Path() / name).parent_path());
        std::ofstream(dir.Path() / name) << text;
    }
    bool Build(const std::string& text) {
        Scene& s = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildSceneFromJson(Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        return ok;
    }
    std::string Errors() const {
        std::string all;
        for (const DataError& e : errors) all += e.ToString() + "\n";
        return all;
    }
    // The part before the first slash is searched among the engine's objects and the rest below
    // that object: "Shelf/Middle" finds Shelf, then its child Middle. Without a slash the whole
    // path is the object's name. A missing step gives null.
    SceneObject* Find(const std::string& path) {
        size_t slash = path.find('/');
        SceneObject* root = engine.FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetSceneObject() : nullptr;
    }
    // Adds up the wake counts of the parts on this object and, by recursion, on everything below
    // it. Components of other types add nothing.
    static int Awakened(const SceneObject& root) {
        int n = 0;
        for (const auto& c : root.Components())
            if (auto* part = dynamic_cast<ChainPart*>(c.get())) n += part->awakened;
        for (Transform* child : root.GetTransform().Children()) n += Awakened(child->GetSceneObject());
        return n;
    }
};

TEST_F(PrefabChainTest, AnInstanceIsTheSameHoweverItIsMade) {
    ASSERT_TRUE(Build(R"({"objects": [{"prefab": "prefabs/Top.json"}, {"prefab": "prefabs/Shelf.json"}]})"))
        << Errors();
    // Neither the scene nor Top.json names the object, so it goes by the name Middle.json wrote.
    SceneObject* placed = Find("Middle");
    ASSERT_TRUE(placed);
    // The placed instance becomes the yardstick for the other ways of making one. Its values are
    // checked against fixed ones first, or four equally wrong instances would pass.
    const Json expected = ObjectTreeSnapshot::Of(*placed);

    // What each level wrote, and the level above winning where both wrote.
    struct Value {
        const char* pointer;
        Json value;
    };
    // The root's _level is 1 in Base and 2 in Middle, and Top leaves it alone, so 2 is expected.
    // Hand's goes 1, 2, 3 and ends at 3. The layer goes from 3 to 4, while the tag is written by
    // Base alone.
    const Value values[] = {
        {"/layer", 4},
        {"/tag", "Base"},
        {"/components/0/type", "ChainPart"},
        {"/components/0/_level", 2},
        {"/components/0/_label", "middle"},
        {"/components/0/_hand", {{"ref", "Hand"}}},
        {"/components/1/type", "ChainHolder"},
        {"/components/1/_part", {{"ref", ""}, {"slot", 0}}},
        {"/components/1/_hand", {{"ref", "Hand"}}},
        {"/components/1/_pocket", {{"ref", "Pocket"}}},
        {"/components/2/_part", {{"ref", "Hand"}, {"slot", 0}}},
        {"/components/2/_pocket", {{"ref", "Pocket"}}},
        {"/children/0/name", "Hand"},
        {"/children/0/components/0/_level", 3},
        {"/children/0/components/0/_label", "middle"},
        {"/children/1/name", "Pocket"},
        {"/children/2/name", "Badge"},
        {"/children/2/components/0/_part", {{"ref", ""}, {"slot", 0}}},
        {"/children/2/components/0/_hand", {{"ref", "Badge"}}},
    };
    for (const Value& v : values) {
        Json::json_pointer at(v.pointer);
        // The snapshot is const, so looking up a missing place cannot create it. Its presence is
        // asserted before the value is read.
        ASSERT_TRUE(expected.contains(at)) << v.pointer << "\n" << expected.dump(1);
        EXPECT_EQ(expected[at], v.value) << v.pointer;
    }
    // The table would not notice surplus entries, so the sizes are checked too: one ChainPart and
    // two ChainHolders, then Hand, Pocket and Badge.
    EXPECT_EQ(expected["components"].size(), 3u);
    EXPECT_EQ(expected["children"].size(), 3u);

    // These are the templates, not objects in the scene. The same errors list is passed on, so a
    // failure here is shown by Errors().
    SceneObject* top = SceneData::Prefab("prefabs/Top.json", errors);
    SceneObject* shelf = SceneData::Prefab("prefabs/Shelf.json", errors);
    ASSERT_TRUE(top && shelf) << Errors();
    SceneObject& topCopy = Instantiate(*top);
    SceneObject& shelfCopy = Instantiate(*shelf);
    // Guards the last entry of the list below, which dereferences this child while the list is
    // being made.
    ASSERT_TRUE(shelfCopy.GetTransform().Find("Middle"));
    struct Made {
        const char* how;
        SceneObject* root;
    };
    for (const Made& m :
         {Made{"placed in a scene", placed}, Made{"placed inside a prefab", Find("Shelf/Middle")},
          Made{"copied from its template", &topCopy},
          Made{"copied from a template that holds it",
               &shelfCopy.GetTransform().Find("Middle")->GetSceneObject()}}) {
        // Find may return null, and the lines after this use the root directly.
        ASSERT_TRUE(m.root) << m.how;
        EXPECT_EQ(m.root->Name(), "Middle") << m.how;
        EXPECT_EQ(ObjectTreeSnapshot::Of(*m.root), expected) << m.how << "\n"
                                                             << ObjectTreeSnapshot::Of(*m.root).dump(1);
        // The two are the ChainParts on the root and on Hand. A part that woke again, say once as
        // part of a template and once in the copy, would push the sum above 2.
        EXPECT_EQ(Awakened(*m.root), 2) << m.how << ": each part wakes once";
    }
}

TEST_F(PrefabChainTest, TheOutermostFileWinsAndItsReferencesResolveInIt) {
    // The scene is a fourth level over Top, Middle and Base. It overrides objects from different
    // levels by the same paths: the root and Hand come from Base, Badge from Top.
    ASSERT_TRUE(Build(R"({"objects": [{"name": "Outside"},
        {"prefab": "prefabs/Top.json", "name": "Mine", "layer": 5,
         "overrides": {"": {"ChainPart": {"_label": "scene"}},
                       "Hand": {"ChainPart": {"_level": 4}},
                       "Badge": {"ChainHolder": {"_hand": {"ref": "Outside"}}}}}]})"))
        << Errors();
    SceneObject* mine = Find("Mine");
    ASSERT_TRUE(mine);
    const Json got = ObjectTreeSnapshot::Of(*mine);
    // The scene's 5 wins over Middle's 4 and Base's 3.
    EXPECT_EQ(got["layer"], 5);
    EXPECT_EQ(got["components"][0]["_label"], "scene");
    EXPECT_EQ(got["components"][0]["_level"], 2) << "what the scene left alone stays as the prefabs had it";
    EXPECT_EQ(got["children"][0]["components"][0]["_level"], 4);
    // Outside lies beyond the instance and is known only to the scene, so an override's reference
    // is looked up in the file that wrote it.
    EXPECT_EQ(got["children"][2]["components"][0]["_hand"], (Json{{"outside", "Outside"}}));
    EXPECT_EQ(got["components"][1]["_part"], (Json{{"ref", ""}, {"slot", 0}}))
        << "the prefabs' own paths start at the instance";
}

TEST_F(PrefabChainTest, ErrorsNameTheFileThatWroteTheValue) {
    // Bent overrides a child that Base lacks, Orphan builds on a file that is never written, and
    // Tagged sets an id on a part that comes from Base, two files further down.
    Write("prefabs/Bent.json",
          R"({"prefab": "prefabs/Base.json", "overrides": {"Elbow": {"ChainPart": {"_level": 1}}}})");
    Write("prefabs/Orphan.json", R"({"prefab": "prefabs/Gone.json", "name": "Orphan"})");
    Write("prefabs/Tagged.json",
          R"({"prefab": "prefabs/Top.json", "overrides": {"": {"ChainPart": {"_id": "part"}}}})");
    // The where text must be the whole location at the start of the message, while says may appear
    // anywhere in it.
    struct Case {
        const char* what;
        std::string objects, where, says;
    };
    // Bent gives no name, so its object is reported under Base's, but Orphan keeps its own even
    // though its base cannot be opened. In the last two cases the same clash is blamed on
    // Tagged.json or on the scene, depending on which of them wrote the id.
    const Case cases[] = {
        {"an override of a middle file that names no object", R"({"prefab": "prefabs/Bent.json"})",
         "prefabs/Bent.json: object 'Base/Elbow'", "override names no object"},
        {"a middle file built on a file that is not there", R"({"prefab": "prefabs/Orphan.json"})",
         "prefabs/Orphan.json: object 'Orphan'", "cannot open file"},
        {"a setting the scene gave the instance", R"({"prefab": "prefabs/Top.json", "layer": 99})",
         "test.json: object 'Middle'", "a layer from 0 to 31"},
        {"a component the scene added to the instance",
         R"({"prefab": "prefabs/Top.json", "components": [{"type": "Nope"}]})",
         "test.json: object 'Middle', component Nope", "unknown component type"},
        {"an id a prefab down the chain wrote, in two instances",
         R"({"prefab": "prefabs/Tagged.json", "name": "One"}, {"prefab": "prefabs/Tagged.json", "name": "Two"})",
         "prefabs/Tagged.json: object 'Two', component ChainPart, field _id",
         "'part' is also the _id of object 'One'"},
        {"an id the scene wrote over the prefab's, twice",
         R"({"prefab": "prefabs/Base.json", "name": "One", "overrides": {"": {"ChainPart": {"_id": "a"}}}},
            {"prefab": "prefabs/Base.json", "name": "Two", "overrides": {"": {"ChainPart": {"_id": "a"}}}})",
         "test.json: object 'Two', component ChainPart, field _id", "'a' is also the _id of object 'One'"},
    };
    for (const Case& c : cases) {
        // Build adds to the list, so leftovers of the previous case would spoil the count of one.
        errors.clear();
        EXPECT_FALSE(Build(R"({"objects": [)" + c.objects + "]}")) << c.what;
        for (SceneObject* root : engine.ActiveScene().Roots()) engine.DestroyImmediate(*root);
        EXPECT_EQ(errors.size(), 1u) << c.what << "\n" << Errors();
        // The count check above does not stop the test, so an empty list must not be indexed here.
        const std::string text = errors.empty() ? std::string() : errors[0].ToString();
        // Taking one character more than where and expecting a colon there proves that the
        // location ends. A message that went on with ", component" after the object would fail.
        EXPECT_EQ(text.substr(0, c.where.size() + 1), c.where + ":") << c.what << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
    }
}

}  // namespace
