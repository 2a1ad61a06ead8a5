/*
 * Builds scenes, prefabs, assets and a whole project from small JSON texts and checks the objects
 * or the errors that come out. The fixture registers the test types, points the data root at a
 * temporary folder and clears the shared asset database around each test. Files must be written
 * and assets loaded before a scene that names them is built. Reference targets are compared by
 * address, and loaded events are invoked to see that their calls reach the right objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Gives references and scene events an asset to point at. Only start can come from data; raised
// counts the calls that reached Raise.
class Counter : public Asset {
public:
    int start = 0;
    int raised = 0;
    void Raise() { ++raised; }
    static void Describe(TypeBuilder<Counter>& t) { t.Field("start", &Counter::start).Operation("Raise", &Counter::Raise); }
};

// Data writes the names, which SetUp ties to numbers. Those must match the values here, Slow 0 and
// Fast 1, or "Fast" would load as the wrong mode.
enum class Mode { Slow, Fast };

// A plain value without an engine base class, written in data as a nested object inside the field
// that holds it.
struct Range {
    float min = 0, max = 1;
    static void Describe(TypeBuilder<Range>& t) { t.Field("min", &Range::min).Field("max", &Range::max); }
};

// Has a field for each kind of value the tests load: numbers, text, a vector, enums, a nested
// record, references, a list and events.
class Probe : public Behaviour {
public:
    int awakeCount = 0;
    int speed = 3;
    float weight = 0;
    Mode mode = Mode::Slow;
    std::string label;
    glm::vec3 offset{0};
    Range range;
    Ease ease = Ease::Unset;
    Ref<SceneObject> target;
    Ref<Probe> buddy;
    Ref<Transform> anchor;
    Ref<Counter> counter;
    std::vector<Ref<SceneObject>> items;
    SceneEvent<> OnPoke;
    SceneEvent<int> OnValue;
    // Starts at -1, a value the tests do not send, so a call that never arrived can be told from
    // one that did. Like awakeCount, it is not described and so cannot be set from data.
    int lastValue = -1;
    void Awake() override { ++awakeCount; }
    void SetValue(int v) { lastValue = v; }

    // The names given here are the keys used in JSON and the field names shown in errors, so
    // changing one breaks both the test data and the expected messages.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("_speed", &Probe::speed)
            .Field("_weight", &Probe::weight)
            .Field("_mode", &Probe::mode)
            .Field("_label", &Probe::label)
            .Field("_offset", &Probe::offset)
            .Field("_range", &Probe::range)
            .Field("_ease", &Probe::ease)
            .Field("_target", &Probe::target)
            .Field("_buddy", &Probe::buddy)
            .Field("_anchor", &Probe::anchor)
            .Field("_counter", &Probe::counter)
            .Field("_items", &Probe::items)
            .Field("OnPoke", &Probe::OnPoke)
            .Field("OnValue", &Probe::OnValue)
            .Operation("SetValue", &Probe::SetValue);
    }
};

class SceneDataTest : public testing_support::TestWorld {
protected:
    testsupport::TempDir dir;
    // Range and Mode are registered along with Probe because Probe has fields of these types. All
    // of it must be done before the first Build.
    void SetUp() override {
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Component<Probe>("Probe");
        r.Asset<Counter>("Counter");
        r.Record<Range>("Range");
        r.Enum<Mode>("Mode", {{"Slow", 0}, {"Fast", 1}});
        AssetDatabase::Instance().Clear();
        SceneData::SetDataRoot(dir.Path());
    }
    // The database outlives the fixture, so assets such as Clicks would otherwise still be found
    // by whatever test runs next.
    void TearDown() override { AssetDatabase::Instance().Clear(); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / name).parent_path());
        std::ofstream(dir.Path() / name) << text;
    }
    // The scene is finished even after a failed build, so the engine is not left in the middle of
    // loading. Errors are added to the caller's list.
    bool Build(const std::string& text, std::vector<DataError>& errors) {
        Scene& s = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildSceneFromJson(Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        return ok;
    }
};

TEST_F(SceneDataTest, LoadsFieldsReferencesAndEvents) {
    std::vector<DataError> errors;
    Write("config/assets.json", R"({"assets": [{"type": "Counter", "name": "Clicks", "start": 5}]})");
    // Clicks must be in the database before the scene is built, since both _counter and a call of
    // OnPoke look it up by name.
    ASSERT_TRUE(AssetDatabase::Instance().LoadFiles({"config/assets.json"}, errors)) << errors[0].ToString();
    // A refers to B and B/C, which come later in the list, so references can only be resolved once
    // all the objects exist.
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "components": [{"type": "Probe",
            "_speed": 7, "_weight": 0.5, "_mode": "Fast", "_label": "hi", "_offset": [1, 0, 0],
            "_range": {"min": 2, "max": 4}, "_ease": "InOutSine",
            "_target": {"ref": "B/C"}, "_buddy": {"ref": "B"}, "_anchor": {"ref": "B/C"},
            "_counter": {"asset": "Clicks"}, "_items": [{"ref": "B"}, null],
            "OnPoke": [{"target": {"ref": "B/C"}, "operation": "SetActive", "argument": false},
                       {"target": {"asset": "Clicks"}, "operation": "Raise"}],
            "OnValue": [{"target": {"ref": "B"}, "operation": "SetValue"}]}]},
        {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C", "active": true}]}
    ]})", errors)) << errors[0].ToString();
    auto* a = engine.FindObject("A")->GetComponent<Probe>();
    auto* b = engine.FindObject("B")->GetComponent<Probe>();
    SceneObject* c = engine.FindObject("B")->GetTransform().Find("C") ? &engine.FindObject("B")->GetTransform().Find("C")->GetSceneObject() : nullptr;
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->speed, 7);
    EXPECT_EQ(a->mode, Mode::Fast);
    EXPECT_EQ(a->label, "hi");
    EXPECT_FLOAT_EQ(a->range.max, 4);
    EXPECT_EQ(a->ease, Ease::InOutSine);
    EXPECT_EQ(a->GetTransform().Position().y, 2);
    EXPECT_EQ(a->target.Get(), c);
    EXPECT_EQ(a->buddy.Get(), b);
    // The path is the same as that of _target, but the field wants a Transform and so gets the one
    // belonging to C.
    EXPECT_EQ(a->anchor.Get(), &c->GetTransform());
    EXPECT_EQ(a->counter->start, 5);
    // The null entry keeps its place as an empty reference, so the list has two items and not one.
    ASSERT_EQ(a->items.size(), 2u);
    EXPECT_FALSE(a->items[1]);
    EXPECT_EQ(a->awakeCount, 1) << "creation runs once every field is set";
    // One event reaches two kinds of target: C is switched off with the fixed false, and the
    // asset's raised goes from 0 to 1.
    a->OnPoke.Invoke();
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(a->counter->raised, 1);
    a->OnValue.Invoke(42);
    EXPECT_EQ(b->lastValue, 42) << "the event's own argument is passed on";
}

TEST_F(SceneDataTest, ReportsEveryErrorWithFileObjectComponentAndField) {
    std::vector<DataError> errors;
    // A mistake does not end the loading: after the unknown component the Probe is still read, and
    // its bad fields are reported one by one.
    EXPECT_FALSE(Build(R"({"objects": [
        {"name": "A", "components": [
            {"type": "Nope"},
            {"type": "Probe", "_speed": "fast", "_unknown": 1, "_target": {"ref": "Missing"},
             "OnPoke": [{"target": {"ref": "A"}, "operation": "Explode"}]}]}
    ]})", errors));
    // Has to stop the test on a mismatch, as the entries are indexed up to 4 below. The order is
    // not that of the text: _unknown is written before _target but reported after it.
    ASSERT_EQ(errors.size(), 5u);
    std::vector<std::string> text;
    for (auto& e : errors) text.push_back(e.ToString());
    EXPECT_EQ(text[0], "test.json: object 'A', component Nope: unknown component type 'Nope'");
    EXPECT_EQ(text[1], "test.json: object 'A', component Probe, field _speed: expected an integer, found \"fast\"");
    EXPECT_EQ(text[2], "test.json: object 'A', component Probe, field _target: no object at path 'Missing'");
    EXPECT_EQ(text[3], "test.json: object 'A', component Probe, field _unknown: unknown field");
    // The unknown operation is found once every object exists.
    EXPECT_EQ(text[4], "test.json: object 'A', component Probe, field OnPoke[0]: object 'A' has nothing that is "
                       "something with an operation 'Explode'");
}

TEST_F(SceneDataTest, PrefabInstancesAndCopiesRemapInternalReferences) {
    // The empty path of _buddy means the root itself, and the field's type turns it into the
    // root's own Probe.
    Write("prefabs/Pair.json", R"({"name": "Pair", "components": [{"type": "Probe", "_target": {"ref": "Child"},
        "_buddy": {"ref": ""}, "OnPoke": [{"target": {"ref": "Child"}, "operation": "SetActive", "argument": false}]}],
        "children": [{"name": "Child"}]})");
    std::vector<DataError> errors;
    // Two files write references into the same component: Child is looked up inside the prefab,
    // Outside in the scene that holds the override.
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Outside"},
        {"prefab": "prefabs/Pair.json", "name": "P1", "position": [5, 0, 0],
         "overrides": {"": {"Probe": {"_speed": 9, "_items": [{"ref": "Outside"}]}}}}
    ]})", errors)) << errors[0].ToString();
    SceneObject* p1 = engine.FindObject("P1");
    ASSERT_TRUE(p1);
    auto* probe = p1->GetComponent<Probe>();
    EXPECT_EQ(probe->speed, 9);
    EXPECT_EQ(probe->target.Get(), &p1->GetTransform().GetChild(0)->GetSceneObject());
    EXPECT_EQ(probe->buddy.Get(), probe);
    EXPECT_EQ(probe->items[0].Get(), engine.FindObject("Outside"));

    // A run-time copy: internal references point into the copy, external ones stay.
    SceneObject& copy = Instantiate(*p1);
    auto* cp = copy.GetComponent<Probe>();
    // The original had already woken once, so a count of 1 shows that the copy started afresh and
    // woke by itself.
    EXPECT_EQ(cp->awakeCount, 1);
    EXPECT_EQ(cp->target.Get(), &copy.GetTransform().GetChild(0)->GetSceneObject());
    EXPECT_EQ(cp->buddy.Get(), cp);
    EXPECT_EQ(cp->items[0].Get(), engine.FindObject("Outside"));
    EXPECT_EQ(cp->speed, 9);
    // Event targets have to be moved to the copy just like fields. If they were not, this would
    // switch off the original's child and leave the copy's on.
    cp->OnPoke.Invoke();
    EXPECT_FALSE(copy.GetTransform().GetChild(0)->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(p1->GetTransform().GetChild(0)->GetSceneObject().ActiveSelf());

    // A copy of the prefab template itself.
    SceneObject* templ = SceneData::Prefab("prefabs/Pair.json", errors);
    ASSERT_TRUE(templ);
    std::vector<Probe*> found;
    engine.FindAll<Probe>(found, true);
    // The two are the Probes of P1 and its copy; the template's would be a third. The search has
    // to come before the next Instantiate, which adds another.
    EXPECT_EQ(found.size(), 2u) << "templates are not part of the loaded scenes";
    // The glm constructor takes w first, so this is the identity rotation.
    SceneObject& fromTemplate = Instantiate(*templ, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(fromTemplate.ActiveInHierarchy());
    EXPECT_EQ(fromTemplate.GetComponent<Probe>()->awakeCount, 1);
    EXPECT_EQ(fromTemplate.GetTransform().Position().y, 1);
}

TEST_F(SceneDataTest, OverridingAPrefabsSceneEventReplacesItsCalls) {
    // The prefab has two calls and the override one, which tells the outcomes apart: replacing
    // leaves 1, merging by position would leave 2 and appending 3.
    Write("prefabs/Button.json", R"({"name": "Button", "components": [{"type": "Probe",
        "OnPoke": [{"target": {"ref": "Child"}, "operation": "SetActive", "argument": false},
                   {"target": {"ref": "Child"}, "operation": "SetActive", "argument": false}]}],
        "children": [{"name": "Child"}]})");
    std::vector<DataError> errors;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"prefab": "prefabs/Button.json", "name": "B",
         "overrides": {"": {"Probe": {"OnPoke": [{"target": {"ref": "Target"}, "operation": "SetValue", "argument": 5}]}}}}
    ]})", errors)) << errors[0].ToString();
    auto* button = engine.FindObject("B")->GetComponent<Probe>();
    ASSERT_EQ(button->OnPoke.PersistentCalls().size(), 1u);
    button->OnPoke.Invoke();
    EXPECT_EQ(engine.FindObject("Target")->GetComponent<Probe>()->lastValue, 5);
    // Either of the prefab's calls would have switched the child off, so its being active shows
    // that neither ran.
    EXPECT_TRUE(button->GetTransform().GetChild(0)->GetSceneObject().ActiveSelf());
}

TEST_F(SceneDataTest, MalformedValuesAreErrorsNotCrashes) {
    std::vector<DataError> errors;
    // Each wrong value gives one error: the reference "#x", the component given as a number, and
    // the object name given as a number.
    EXPECT_FALSE(Build(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "_target": {"ref": "#x"},
                                      "_buddy": {"ref": "A", "component": 5}}]},
        {"name": 7}
    ]})", errors));
    EXPECT_EQ(errors.size(), 3u);
    // The first asset has a number for a name and the second a text for its integer, so two errors
    // also show that the second is still read after the first failed.
    Write("config/bad.json", R"({"assets": [{"type": "Counter", "name": 12}, {"type": "Counter", "name": "Ok", "start": "x"}]})");
    errors.clear();
    EXPECT_FALSE(AssetDatabase::Instance().LoadFiles({"config/bad.json"}, errors));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SceneDataTest, ProjectLoadsScenesByBuildIndex) {
    // The null holds a place in the build order, so A has index 0 and B has index 2. Dropping it
    // would move B to 1 and break the LoadScene call below.
    Write("project.json", R"({"scenes": ["scenes/A.json", null, "scenes/B.json"], "assets": ["config/a.json"]})");
    Write("config/a.json", R"({"assets": [{"type": "Counter", "name": "C"}]})");
    Write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "InB", "components": [{"type": "Probe", "_counter": {"asset": "C"}}]}]})");
    Project project;
    std::vector<DataError> errors;
    ASSERT_TRUE(project.Load(dir.Path(), errors));
    // LoadScene below gets nothing but an index, so the engine needs the project's scene list
    // before that.
    project.Install(engine);
    ASSERT_TRUE(project.LoadFirstScene(engine, 0, errors));
    EXPECT_TRUE(engine.FindObject("InA"));
    engine.LoadScene(2);
    // The change of scene is looked at only after a frame has run; by then A's objects are gone
    // and B's exist.
    Frames(1);
    EXPECT_FALSE(engine.FindObject("InA"));
    ASSERT_TRUE(engine.FindObject("InB"));
    EXPECT_TRUE(engine.FindObject("InB")->GetComponent<Probe>()->counter);

    // Replaces the good scene with one that names an unknown asset. CheckAll takes only the
    // folder, so it reads the new text and not the project loaded above.
    Write("scenes/B.json", R"({"objects": [{"name": "InB", "components": [{"type": "Probe", "_counter": {"asset": "Nope"}}]}]})");
    // No scene uses this prefab, yet its error is expected, so the check covers prefab files on
    // their own. The scene's error comes first in the list.
    Write("prefabs/Bad.json", R"({"name": "Bad", "colour": 1})");
    auto all = Project::CheckAll(dir.Path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0].ToString().find("no asset named 'Nope'"), std::string::npos);
    EXPECT_NE(all[1].ToString().find("unknown object member 'colour'"), std::string::npos);
}

}  // namespace
