// The policeman's prefab is built on the officer's: placed straight into a scene it must be the same
// customer the spawner copies from its template, the officer's body and animator included.
#include "StationTestSupport.h"
#include "support/LogCapture.h"
#include "support/ObjectTreeSnapshot.h"

namespace station_test {
namespace {

using testsupport::ObjectTreeSnapshot;

class PolicemanPrefabTest : public StationWorld {};

// The slot of the first component of `type` in a snapshot's component list, or -1.
int Slot(const platform::Json& snapshot, const std::string& type) {
    const platform::Json& components = snapshot["components"];
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == type) return static_cast<int>(i);
    return -1;
}

TEST_F(PolicemanPrefabTest, PlacedInASceneItIsTheCustomerItsTemplateMakes) {
    testing_support::LogCapture log;
    BuildScene(R"({"prefab": "prefabs/Policeman.json", "name": "P1", "position": [3, 0, 3]})");
    EXPECT_EQ(log.Count(spdlog::level::err, ""), 0);
    const platform::Json placed = ObjectTreeSnapshot::Of(Object("P1"));

    // The officer's parts are there, and the policeman's references found them on the instance.
    const int animator = Slot(placed, "Animator");
    ASSERT_GE(animator, 0) << placed.dump(1);
    EXPECT_GE(Slot(placed, "ProceduralRig"), 0);
    const int controller = Slot(placed, "CharacterAnimationController");
    ASSERT_GE(controller, 0);
    EXPECT_EQ(placed["components"][controller]["_animator"],
              (platform::Json{{"ref", ""}, {"slot", animator}}));
    const int giver = Slot(placed, "Actor_ShieldGiver");
    ASSERT_GE(giver, 0);
    EXPECT_EQ(placed["components"][giver]["_shieldHoldPlace"]["ref"], "ShieldHold");
    EXPECT_EQ(placed["components"][Slot(placed, "Policeman")]["_giverActor"],
              (platform::Json{{"ref", ""}, {"slot", giver}}));

    std::vector<platform::DataError> errors;
    platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/Policeman.json", errors);
    ASSERT_TRUE(templ) << (errors.empty() ? std::string("?") : errors[0].ToString());
    platform::SceneObject& copy = platform::Instantiate(*templ);
    EXPECT_EQ(ObjectTreeSnapshot::Of(copy), placed) << "the placed one:\n"
                                                    << placed.dump(1) << "\nthe copy:\n"
                                                    << ObjectTreeSnapshot::Of(copy).dump(1);
}

}  // namespace
}  // namespace station_test
