// Operations that take an engine object: scene events hand on the object they carry (a trigger's
// entering object), or the call names one as a fixed reference, which a copy of a template points
// into the copy like any other internal reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Plays both sides of a call. The three events carry nothing, an object and a number, while Catch
// takes a component pointer, so the object handed on must first be turned into its Catcher.
class Catcher : public Behaviour {
public:
    SceneEvent<> OnPoke;
    SceneEvent<SceneObject*> OnObject;
    SceneEvent<int> OnNumber;
    Catcher* caught = nullptr;
    int calls = 0;
    // The count is kept beside the pointer because a call that was handed nothing stores null,
    // which looks the same as no call at all.
    void Catch(Catcher* c) {
        caught = c;
        ++calls;
    }

    static void Describe(TypeBuilder<Catcher>& t) {
        t.Field("OnPoke", &Catcher::OnPoke)
            .Field("OnObject", &Catcher::OnObject)
            .Field("OnNumber", &Catcher::OnNumber)
            .Operation("Catch", &Catcher::Catch);
    }
};

class ObjectArgumentTest : public testing_support::TestWorld {
protected:
    testsupport::TempDir dir;
    void SetUp() override {
        RegisterEngineTypes(TypeRegistry::Instance());
        TypeRegistry::Instance().Component<Catcher>("Catcher");
        AssetDatabase::Instance().Clear();
        SceneData::SetDataRoot(dir.Path());
    }
    void TearDown() override { AssetDatabase::Instance().Clear(); }
    // FinishSceneLoad runs whether or not the build succeeded, so every BeginScene is closed.
    // Errors are added to the caller's list, which is not cleared here.
    bool Build(const std::string& text, std::vector<DataError>& errors) {
        Scene& s = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildSceneFromJson(Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        return ok;
    }
    // The name must belong to an object in the scene, as the result of the search is used
    // unchecked.
    Catcher* On(const std::string& name) { return engine.FindObject(name)->GetComponent<Catcher>(); }
};

TEST_F(ObjectArgumentTest, TheEventsObjectOrTheCallsReferenceIsHandedOnAsTheWantedComponent) {
    // The prefab has to be on disk before Build, since the scene names it by path. Both of its
    // references have an empty path, which means the prefab's own root.
    std::filesystem::create_directories(dir.Path() / "prefabs");
    std::ofstream(dir.Path() / "prefabs/Self.json") << R"({"name": "Self", "components": [{"type": "Catcher",
        "OnPoke": [{"target": {"ref": ""}, "operation": "Catch", "argument": {"ref": ""}}]}]})";
    std::vector<DataError> errors;
    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Sink", "components": [{"type": "Catcher"}]},
        {"name": "Source", "components": [{"type": "Catcher",
            "OnObject": [{"target": {"ref": "Sink"}, "operation": "Catch"},
                         {"target": {"ref": "Plain"}, "operation": "SetActive", "argument": false}],
            "OnNumber": [{"target": {"ref": "Sink"}, "operation": "Catch"}]}]},
        {"name": "Plain"},
        {"prefab": "prefabs/Self.json", "name": "Placed"}
    ]})",
                      errors))
        << errors[0].ToString();
    Catcher* sink = On("Sink");
    Catcher* source = On("Source");

    // Sink receives Source's Catcher, found through the scene object. The second call has its own
    // argument, false, so it ignores the object and switches Plain off.
    source->OnObject.Invoke(&source->GetSceneObject());
    EXPECT_EQ(sink->caught, source) << "a scene object stands for its component of the wanted type";
    EXPECT_FALSE(engine.FindObject("Plain")->ActiveSelf()) << "calls with a fixed value still run";
    // Plain has no Catcher, so Catch still runs but with null: calls goes from 1 to 2 and caught
    // is overwritten.
    source->OnObject.Invoke(engine.FindObject("Plain"));
    EXPECT_EQ(sink->caught, nullptr) << "an object without one is handed on as nothing";
    EXPECT_EQ(sink->calls, 2);
    source->OnNumber.Invoke(3);
    EXPECT_EQ(sink->calls, 2) << "an event that carries no object skips the call";

    Catcher* placed = On("Placed");
    placed->OnPoke.Invoke();
    EXPECT_EQ(placed->caught, placed);
    // The copy is made after the original was poked once. Had its target stayed on the original,
    // the second poke would have raised placed->calls to 2.
    Catcher* copy = Instantiate(placed->GetSceneObject()).GetComponent<Catcher>();
    copy->OnPoke.Invoke();
    EXPECT_EQ(copy->caught, copy) << "the fixed reference points into the copy";
    EXPECT_EQ(placed->calls, 1);
}

TEST_F(ObjectArgumentTest, AnObjectOperationOnAnEventWithoutArgumentsNeedsAReference) {
    std::vector<DataError> errors;
    // OnPoke carries nothing and the call names no argument, so Catch has no source for its
    // object. That is refused while loading, not when the event is invoked.
    EXPECT_FALSE(Build(R"({"objects": [{"name": "A", "components": [{"type": "Catcher",
        "OnPoke": [{"target": {"ref": "A"}, "operation": "Catch"}]}]}]})",
                       errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("needs an argument (object)"), std::string::npos)
        << errors[0].ToString();
}

}  // namespace
