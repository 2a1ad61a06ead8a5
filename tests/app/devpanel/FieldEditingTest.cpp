// The developer panel's reading and editing of live fields through the data files' reflection, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/devpanel/DevPanel.h"
#include "app/devpanel/FieldEditing.h"
#include "platform/core/Time.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TestWorld.h"

using namespace platform;
using app::devpanel::EditField;
using app::devpanel::EditTransform;
using app::devpanel::ReadFields;
using app::devpanel::ReadTransform;

namespace {

// Builds a small scene from JSON and then reads and writes the fields of a live component by name,
// with JSON as the form of each value. The types are registered first, the scene is built from
// them, and the tests work on object A, whose references lead to B and to B's child C. Accepted
// edits are checked on the C++ members themselves, refused ones by the message and by the members
// keeping their values. References get special care, because editing one member of a record or
// list must not lose the references beside it. The transform and the time scale are covered at the
// end.
enum class Gait { Walk, Run };

// A record with a reference inside, used both alone and in a list, so that an edit of wait can be
// shown to leave at alone.
struct Stop {
    float wait = 1;
    Ref<SceneObject> at;
    static void Describe(TypeBuilder<Stop>& t) { t.Field("wait", &Stop::wait).Field("at", &Stop::at); }
};

// Holds a field of each kind the tests edit: numbers, text, vectors, an enum, a record, references
// and lists. The initial values matter, because the refusal test compares against those that the
// scene data does not set.
class PanelProbe : public Behaviour {
public:
    int count = 3;
    int slots = 5;
    float speed = 1.5f;
    bool loud = false;
    std::string label = "hi";
    glm::vec3 offset{1, 2, 3};
    Color tint{1, 1, 1, 1};
    Gait gait = Gait::Walk;
    Stop home;
    Ref<SceneObject> target;
    Ref<PanelProbe> buddy;
    std::vector<Stop> stops;
    std::vector<int> levels;

    // The names given here, not the C++ ones, are what the data and EditField use: slots is
    // reached as "_slots". Its range includes both ends, so 1 and 10 pass while 0 and 11 are
    // refused. The order of the calls is the order in which fields are read back, from count to
    // levels.
    static void Describe(TypeBuilder<PanelProbe>& t) {
        t.Field("count", &PanelProbe::count)
            .Field("_slots", &PanelProbe::slots, FieldRange{1, 10})
            .Field("speed", &PanelProbe::speed)
            .Field("loud", &PanelProbe::loud)
            .Field("label", &PanelProbe::label)
            .Field("offset", &PanelProbe::offset)
            .Field("tint", &PanelProbe::tint)
            .Field("gait", &PanelProbe::gait)
            .Field("home", &PanelProbe::home)
            .Field("target", &PanelProbe::target)
            .Field("buddy", &PanelProbe::buddy)
            .Field("stops", &PanelProbe::stops)
            .Field("levels", &PanelProbe::levels);
    }
};

// The three pointers are borrowed from the engine's scene and hold only while their objects exist.
class FieldEditingTest : public testing_support::TestWorld {
protected:
    PanelProbe* a = nullptr;
    PanelProbe* b = nullptr;
    SceneObject* c = nullptr;

    void SetUp() override {
        // Registration comes before the build, which has to find PanelProbe and the types of its
        // fields by then.
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Enum<Gait>("Gait", {{"Walk", 0}, {"Run", 1}});
        r.Record<Stop>("Stop");
        r.Component<PanelProbe>("PanelProbe");
        Scene& s = engine.BeginScene("Test", 0);
        std::vector<DataError> errors;
        // A is listed before B, so its references point forward to objects that come later in the
        // data. The message reads errors[0] only when the build fails, which relies on a failed
        // build reporting at least one error.
        ASSERT_TRUE(SceneData::BuildSceneFromJson(Json::parse(R"({"objects": [
            {"name": "A", "components": [{"type": "PanelProbe", "target": {"ref": "B/C"},
                "buddy": {"ref": "B"}, "home": {"wait": 2, "at": {"ref": "B"}},
                "stops": [{"wait": 1, "at": {"ref": "B"}}, {"wait": 3, "at": {"ref": "B/C"}}],
                "levels": [1, 2, 3]}]},
            {"name": "B", "components": [{"type": "PanelProbe"}], "children": [{"name": "C"}]}
        ]})"),
                                                  "test.json", errors))
            << errors[0].ToString();
        engine.FinishSceneLoad(s);
        a = engine.FindObject("A")->GetComponent<PanelProbe>();
        b = engine.FindObject("B")->GetComponent<PanelProbe>();
        c = &engine.FindObject("B")->GetTransform().Find("C")->GetSceneObject();
    }

    // Reads all the fields afresh on each call and searches them by name. An unknown name records
    // a failure and yields a null value, so the test carries on instead of crashing.
    Json Field(const std::string& name) {
        for (const auto& f : ReadFields(*a))
            if (f.field->name == name) return f.value;
        ADD_FAILURE() << "no field " << name;
        return nullptr;
    }
};

TEST_F(FieldEditingTest, FieldsReadAsDataWritesThemAndReferencesShowByName) {
    EXPECT_EQ(Field("count"), 3);
    EXPECT_EQ(Field("loud"), false);
    EXPECT_EQ(Field("label"), "hi");
    EXPECT_EQ(Field("offset"), Json::parse("[1, 2, 3]"));
    EXPECT_EQ(Field("tint"), Json::parse("[1, 1, 1, 1]"));
    EXPECT_EQ(Field("gait"), "Walk");
    // An object reference shows as the path from its root, "B/C", while a component reference
    // shows the object's name with the component type in brackets.
    EXPECT_EQ(Field("target")["ref"], "B/C");
    EXPECT_EQ(Field("buddy")["ref"], "B (PanelProbe)");
    EXPECT_EQ(Field("stops")[1]["at"]["ref"], "B/C");
    EXPECT_EQ(Field("home")["wait"], 2.0);
    // The order is the type's own, as the data files write it.
    std::vector<std::string> names;
    for (const auto& f : ReadFields(*a)) names.push_back(f.field->name);
    EXPECT_EQ(names.front(), "count");
    EXPECT_EQ(names.back(), "levels");
}

TEST_F(FieldEditingTest, EditsReachTheLiveComponent) {
    // The at member is a JSON pointer inside the field, and an empty one means the whole field.
    // For offset, "/1" with 7.5 turns [1, 2, 3] into [1, 7.5, 3].
    struct Case {
        const char* field;
        const char* at;
        Json value;
        std::function<bool()> applied;
    };
    // The cases share one component and run in order, so edits add up; each field appears once,
    // which keeps the checks independent. The fractions used are exact in binary, so plain
    // equality holds.
    const Case cases[] = {
        {"count", "", 42, [&] { return a->count == 42; }},
        {"_slots", "", 10, [&] { return a->slots == 10; }},
        {"speed", "", 0.25, [&] { return a->speed == 0.25f; }},
        {"loud", "", true, [&] { return a->loud; }},
        {"label", "", "officer", [&] { return a->label == "officer"; }},
        {"offset", "/1", 7.5, [&] { return a->offset == glm::vec3(1, 7.5f, 3); }},
        {"tint", "", Json::parse("[1, 0, 0, 1]"), [&] { return a->tint.g == 0 && a->tint.r == 1; }},
        {"gait", "", "Run", [&] { return a->gait == Gait::Run; }},
        {"home", "/wait", 9, [&] { return a->home.wait == 9 && a->home.at.Get() == &b->GetSceneObject(); }},
        // A member of a record in a list: the list is read back whole, its references kept.
        {"stops", "/1/wait", 0.5,
         [&] {
             return a->stops.size() == 2 && a->stops[1].wait == 0.5f && a->stops[1].at.Get() == c &&
                    a->stops[0].at.Get() == &b->GetSceneObject();
         }},
        {"levels", "", Json::parse("[4]"), [&] { return a->levels == std::vector<int>{4}; }},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_TRUE(EditField(*a, k.field, k.value, &error, Json::json_pointer(k.at)))
            << k.field << ": " << error;
        EXPECT_TRUE(k.applied()) << k.field << k.at;
    }
    // The references stayed on what they named.
    EXPECT_EQ(a->target.Get(), c);
    EXPECT_EQ(a->buddy.Get(), b);
}

TEST_F(FieldEditingTest, ARefusedValueLeavesTheFieldAsItWasAndSaysWhy) {
    struct Case {
        const char* field;
        const char* at;
        Json value;
        const char* says;
    };
    // Nothing is rounded or converted to fit: 2.5 is not cut to 2 for count, and 1 does not pass
    // for true. The largest 64-bit integer is a whole number but too large for an int, and 1e300
    // is finite as a double but beyond a float.
    const Case cases[] = {
        {"_slots", "", 11, "must be from 1 to 10"},
        {"_slots", "", 0, "must be from 1 to 10"},
        {"count", "", 2.5, "an integer"},
        {"count", "", "three", "an integer"},
        {"count", "", Json(std::numeric_limits<int64_t>::max()), "fits the field"},
        {"speed", "", 1e300, "fits a float"},
        {"speed", "", Json(std::nan("")), "finite"},
        {"loud", "", 1, "a boolean"},
        {"offset", "", Json::parse("[1, 2]"), "an array of 3 numbers"},
        {"gait", "", "Fly", "Fly"},
        {"home", "/missing", 1, "has no /missing"},
        {"nothing", "", 1, "has no field nothing"},
        // A reference is shown, never chosen: a name typed over it is refused.
        {"target", "", Json{{"ref", "A"}}, "not chosen"},
        // The second element is refused after the list was cleared and the first read: all goes back.
        {"stops", "/1/wait", "long", "a number"},
        {"levels", "/2", "x", "an integer"},
    };
    // The component is not reset between cases, so the checks after the loop would catch a trace
    // left by an earlier refusal. Each message must also name the object and component it
    // concerns.
    for (const Case& k : cases) {
        std::string error;
        EXPECT_FALSE(EditField(*a, k.field, k.value, &error, Json::json_pointer(k.at))) << k.field << k.at;
        EXPECT_NE(error.find(k.says), std::string::npos) << k.field << k.at << ": " << error;
        EXPECT_NE(error.find("A (PanelProbe)"), std::string::npos) << error;
    }
    EXPECT_EQ(a->slots, 5);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->speed, 1.5f);
    EXPECT_FALSE(a->loud);
    EXPECT_EQ(a->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(a->gait, Gait::Walk);
    EXPECT_EQ(a->target.Get(), c);
    // Fatal on a wrong size, because the lines below index both elements.
    ASSERT_EQ(a->stops.size(), 2u);
    EXPECT_EQ(a->stops[0].at.Get(), &b->GetSceneObject());
    EXPECT_EQ(a->stops[1].at.Get(), c);
    EXPECT_EQ(a->stops[1].wait, 3.f);
    EXPECT_EQ(a->levels, (std::vector<int>{1, 2, 3}));
}

// A reference whose object went away between the panel's reading and an edit is not revived.
TEST_F(FieldEditingTest, AnEditNeverBringsBackAGoneReference) {
    // C is what stops[1].at refers to. Editing stops[0].wait rewrites the list, and the second
    // reference must come out null while the first still finds B. From here on c dangles and must
    // not be used.
    engine.DestroyImmediate(*c);
    EXPECT_TRUE(EditField(*a, "stops", 4, nullptr, Json::json_pointer("/0/wait")));
    EXPECT_EQ(a->stops[0].wait, 4.f);
    EXPECT_EQ(a->stops[1].at.Get(), nullptr);
    EXPECT_EQ(a->stops[0].at.Get(), &b->GetSceneObject());
}

TEST_F(FieldEditingTest, TheTransformEditsAsTheSceneFileWritesIt) {
    SceneObject& o = a->GetSceneObject();
    EXPECT_TRUE(EditTransform(o, "position", Json::parse("[1, 2, 3]")));
    EXPECT_TRUE(EditTransform(o, "rotation", Json::parse("[0, 90, 0]")));
    EXPECT_TRUE(EditTransform(o, "scale", Json::parse("[2, 2, 2]")));
    EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // Compared with a tolerance, since an angle may pick up rounding on its way in and out;
    // position and scale are expected back exactly.
    EXPECT_NEAR(ReadTransform(o)["rotation"][1].get<float>(), 90.f, 1e-3f);
    EXPECT_EQ(o.GetTransform().LocalScale(), glm::vec3(2, 2, 2));

    std::string error;
    // Three ways to be refused: an element that is not a number, a lone NaN in place of an array,
    // and a name the transform does not have. The position set earlier must survive them.
    EXPECT_FALSE(EditTransform(o, "position", Json::parse("[1, \"x\", 3]"), &error));
    EXPECT_FALSE(EditTransform(o, "position", Json(std::nan("")), &error));
    EXPECT_FALSE(EditTransform(o, "skew", Json::parse("[1, 2, 3]"), &error));
    EXPECT_NE(error.find("A"), std::string::npos);
    EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
}

TEST_F(FieldEditingTest, TheTimeScaleRefusesWhatNoClockCanRun) {
    EXPECT_TRUE(app::devpanel::DevPanel::SetTimeScale(2.5f));
    EXPECT_EQ(Time::TimeScale(), 2.5f);
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // negative values alone would let it through. The scale is read again after each refusal and
    // must still be 2.5.
    for (float bad :
         {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(app::devpanel::DevPanel::SetTimeScale(bad)) << bad;
        EXPECT_EQ(Time::TimeScale(), 2.5f);
    }
    // Zero is the lowest scale accepted, the edge between a stopped clock and a refused negative
    // one.
    EXPECT_TRUE(app::devpanel::DevPanel::SetTimeScale(0.f));
    EXPECT_EQ(Time::TimeScale(), 0.f);
}

}  // namespace
