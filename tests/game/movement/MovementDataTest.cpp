// Walkers configured the way scene files configure them: the demonstration's scripted walk of the
// officer, camera-relative, with every piece named in data.
#include "MovementTestSupport.h"
#include "game/GameTypes.h"
#include "game/movement/FollowTargetDestinationProvider.h"
#include "game/movement/JoystickInputSO.h"
#include "game/movement/ScriptedJoystickInput.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/SceneData.h"

namespace movement_test {
namespace {

// Adds building a scene from JSON text to the movement world, so the components here get their
// fields by name from data instead of through setters, as the walkers in the shared support header
// do.
class MovementDataTest : public MovementWorld {
protected:
    void SetUp() override {
        // The scene text names game components by type, so they have to be registered before the
        // first BuildScene.
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
    }
    // Builds the objects between BeginScene and FinishSceneLoad and returns the builder's verdict.
    // Only the first data error is copied out, and error keeps its old content when there is none,
    // so callers can stream it straight into a failed assertion.
    bool BuildScene(const std::string& text, std::string& error) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("MovementData", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        if (!errors.empty()) error = errors[0].ToString();
        return ok;
    }
};

TEST_F(MovementDataTest, AScriptedStickWalksTheOfficerRelativeToTheCamera) {
    // Added before the scene is built because the binder and the input provider both refer to this
    // asset by name. The reference kept here lets the test read the same stick that they use.
    auto& stick = platform::AssetDatabase::Instance().Add<JoystickInputSO>("JoystickInput");
    std::string error;
    ASSERT_TRUE(BuildScene(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Main Camera", "position": [-10, 10, 0], "rotation": [45, 90, 0],
         "components": [{"type": "Camera", "isMain": true}]},
        {"name": "Officer", "components": [
            {"type": "CharacterController", "radius": 0.4},
            {"type": "CharacterControllerDirection", "_characterController": {"ref": "Officer"},
             "_baseMoveSpeed": {"useValue": true, "_value": 5}, "_rotationSpeed": 720}]},
        {"name": "Input", "components": [
            {"type": "JoystickInputBinder", "_input": {"asset": "JoystickInput"}},
            {"type": "DirectionalMovementInputProvider", "_input": {"asset": "JoystickInput"},
             "_target": {"ref": "Officer"}, "_accountForCameraRotation": true},
            {"type": "ScriptedJoystickInput", "_playOnStart": true,
             "_steps": [{"deflection": [0, 1], "duration": 1}, {"deflection": [-1, 0], "duration": 0.5}]}]}
        ]})",
                           error))
        << error;
    platform::SceneObject* officer = engine.FindObject("Officer");
    ASSERT_TRUE(officer);
    Frames(1);
    EXPECT_EQ(stick.Direction(), Vec2(0, 1)) << "the script steers from its first frame";
    // The steps last 1 + 0.5 = 1.5 s, so this runs just past the end of the script and the release
    // can be checked as well.
    Seconds(1.6);
    // Up walks along the camera's forward (+X); left is then +Z.
    const Vec3 p = officer->GetTransform().Position();
    // At 5 units per second, 1 s gives 5 along X and 0.5 s gives 2.5 along Z. The camera's 45
    // degree pitch must not shorten the walk: its forward merely flattened to the ground would
    // give 5 x cos 45, about 3.5, well outside the tolerance.
    EXPECT_NEAR(p.x, 5.0f, 0.3f);
    EXPECT_NEAR(p.z, 2.5f, 0.3f);
    EXPECT_FALSE(stick.HasInput()) << "released at the end of the script";
    // This state is reached through a static call and not through the asset, so its release is
    // checked on its own.
    EXPECT_FALSE(platform::JoystickState::HasExternal());
}

// No frame is run, so each value checked must be in place once the scene load finishes. The
// distance curve and the path follower are covered only by the build succeeding.
TEST_F(MovementDataTest, DestinationWalkerSettingsReadByName) {
    std::string error;
    ASSERT_TRUE(BuildScene(R"({"objects": [
        {"name": "Walker", "components": [
            {"type": "NavMeshAgent"},
            {"type": "CharacterControllerDestination", "_agent": {"ref": "Walker"}, "_rotationUpdater": "Controller",
             "_baseMoveSpeed": {"_value": 2}, "_moveIntensity": 0.5},
            {"type": "FollowTargetDestinationProvider", "_controller": {"ref": "Walker"}, "_updateMode": "PerInterval",
             "_updateInterval": 0.25, "_speedByRemainingDistance": [[0, 0], [3, 1]]},
            {"type": "BezierPathFollower"}]}
        ]})",
                           error))
        << error;
    platform::SceneObject* walker = engine.FindObject("Walker");
    ASSERT_TRUE(walker);
    auto* controller = walker->GetComponent<CharacterControllerDestination>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->RotationUpdateHandler(),
              CharacterControllerDestination::RotationUpdater::Controller);
    // The speed reference in this scene gives only _value, without the useValue of the other test,
    // and the 2 still takes effect.
    EXPECT_FLOAT_EQ(controller->Agent()->Speed(), 1.0f) << "2 x 0.5, applied when enabled";
    auto* provider = walker->GetComponent<FollowTargetDestinationProvider>();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->UpdateMode(), TargetUpdateMode::PerInterval);
    EXPECT_FLOAT_EQ(provider->UpdateInterval(), 0.25f);
}

}  // namespace
}  // namespace movement_test
