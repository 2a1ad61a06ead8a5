// The officer's walk: the stick through the binder, the shared input asset and the camera-relative
// provider into the capsule controller; walls, ledges and turning; scripted steering.
#include <cmath>

#include "MovementTestSupport.h"
#include "game/movement/CharacterControllerDirectionWithRigidbody.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "game/movement/JoystickInputBinder.h"
#include "game/movement/JoystickInputSO.h"
#include "game/movement/ScriptedJoystickInput.h"
#include "platform/input/JoystickState.h"

namespace movement_test {
namespace {

// Covers the walk from stick to capsule. Tests that need the full chain call Officer; the others
// drive a bare walker directly.
class DirectionControllerTest : public MovementWorld {
protected:
    // The one link between binder and provider: the first writes the stick into it, the second
    // reads it.
    JoystickInputSO input;

    // The officer's chain: stick -> binder -> input asset -> provider -> controller.
    TestDirectionController& Officer(Vec3 position, float speed = 4) {
        // The speed is the base speed in units per second at full intensity.
        TestDirectionController& officer = DirectWalker(position, speed);
        platform::SceneObject& rig = Make("Input");
        rig.AddComponent<JoystickInputBinder>().SetInput(&input);
        auto& provider = rig.AddComponent<DirectionalMovementInputProvider>();
        provider.SetInput(&input);
        provider.SetTarget(&officer);
        return officer;
    }
    void Settle() { Frames(3); }  // lets the capsule find the ground
};

// One stick position and the share of the full distance it should produce.
struct DeflectionCase {
    float deflection;
    float expectedShare;  // of the base distance per second
};
class DeflectionTest : public DirectionControllerTest,
                       public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(DeflectionTest, DistancePerSecondGrowsWithTheSquareOfTheDeflection) {
    Ground(40, 40);
    MainCamera(0);
    TestDirectionController& officer = Officer({0, 0, -10});
    Settle();
    // Measured after settling, so finding the ground does not count as walking.
    const Vec3 start = Pos(officer);
    platform::JoystickState::SetExternal({0, GetParam().deflection});
    Seconds(1.0);
    // The deflection enters twice, as the length of the direction and as the intensity. Half a
    // push therefore covers 4 * 0.5 * 0.5 = 1 unit in a second.
    EXPECT_NEAR(Pos(officer).z - start.z, 4.0f * GetParam().expectedShare, 0.15f);
    EXPECT_NEAR(Pos(officer).x, start.x, 1e-3f);
    EXPECT_NEAR(officer.MoveIntensity(), GetParam().deflection, 1e-5f);
    // The reported speed uses the deflection once: at 0.5 it reads 2 while the officer covers 1
    // unit per second.
    EXPECT_NEAR(officer.CurrentMoveSpeed(), 4.0f * GetParam().deflection, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Stick, DeflectionTest,
                         ::testing::Values(DeflectionCase{1.0f, 1.0f}, DeflectionCase{0.5f, 0.25f},
                                           DeflectionCase{0.0f, 0.0f}));

TEST_F(DirectionControllerTest, PushingUpWalksAlongTheCameraForwardOnTheGround) {
    Ground(40, 40);
    MainCamera(90);  // looking along +X
    TestDirectionController& officer = Officer({0, 0, 0});
    Settle();
    platform::JoystickState::SetExternal({0, 1});
    Seconds(1.0);
    // Pushing up means along the camera's forward, so a camera turned by 90 degrees sends the
    // officer along +X: 4 units in one second.
    EXPECT_NEAR(Pos(officer).x, 4.0f, 0.15f);
    EXPECT_NEAR(Pos(officer).z, 0.0f, 1e-3f);
    EXPECT_NEAR(Pos(officer).y, 0.0f, 0.05f) << "stays on the ground";
    EXPECT_NEAR(Yaw(officer), 90.0f, 0.5f) << "faces where it walks";
}

TEST_F(DirectionControllerTest, ReleasingTheStickStopsAtOnceAndKeepsTheFacing) {
    Ground(40, 40);
    MainCamera(0);
    TestDirectionController& officer = Officer({0, 0, 0});
    Settle();
    platform::JoystickState::SetExternal({1, 0});
    Seconds(0.5);
    const float yaw = Yaw(officer);
    EXPECT_NEAR(yaw, 90.0f, 0.5f);
    platform::JoystickState::SetExternal({0, 0});
    // A single frame must be enough to stop, as there is no slowing down.
    Frames(1);
    const Vec3 stopped = Pos(officer);
    EXPECT_EQ(officer.MoveIntensity(), 0.0f);
    Seconds(0.5);
    EXPECT_LT(glm::distance(Pos(officer), stopped), 1e-4f);
    // A zero stick has no direction to face, so the last yaw has to be kept and not reset to 0.
    EXPECT_NEAR(Yaw(officer), yaw, 1e-3f);
}

TEST_F(DirectionControllerTest, WalkingAslantIntoAWallSlidesAlongIt) {
    Ground(40, 40);
    // A wall whose near face is at z = 2.
    Block("Wall", {0, 1, 2.5f}, {20, 2, 1}, false);
    MainCamera(0);
    TestDirectionController& officer = Officer({0, 0, 0});
    Settle();
    // Each axis gets about 0.707, so the combined push has length 1 and the officer walks at full
    // speed.
    const float d = std::sqrt(0.5f);
    platform::JoystickState::SetExternal({d, d});
    Seconds(2.0);
    const Vec3 p = Pos(officer);
    // The capsule's centre stops its 0.4 radius before the wall face at 2, so about 1.6, with 0.05
    // of slack. Unblocked it would get to about 5.7.
    EXPECT_LT(p.z, 2.0f - 0.4f + 0.05f) << "never through the wall";
    EXPECT_GT(p.z, 1.3f) << "reached the wall";
    // The sideways part alone is worth 4 * 0.707 * 2, about 5.7 units, so passing 4 shows that the
    // wall took away little of it.
    EXPECT_GT(p.x, 4.0f) << "slid along it instead of sticking";
}

TEST_F(DirectionControllerTest, WalkingOffALedgeLandsInTheSameFrameStandingStillDoesNotFall) {
    Ground(10, 10, {0, 0, 0}, 1.0f);     // a platform 1 high around the origin
    Ground(40, 40, {0, 0, 0}, -0.001f);  // the floor beneath, its top at y about 0
    MainCamera(0);
    // Starts on the platform half a unit before its edge at z = 5.
    TestDirectionController& officer = Officer({0, 1, 4.5f});
    Settle();
    ASSERT_NEAR(Pos(officer).y, 1.0f, 0.05f);
    platform::JoystickState::SetExternal({0, 1});
    // Waits until the centre is 0.4 past the edge, so the capsule's round bottom no longer rests
    // on it.
    ASSERT_TRUE(RunUntil([&] { return Pos(officer).z > 5.4f; }, 2.0f));
    EXPECT_NEAR(Pos(officer).y, 0.0f, 0.1f) << "pushed straight down onto the floor (less its skin)";

    // A character put in the air while it stands still stays there until it moves.
    platform::JoystickState::SetExternal({0, 0});
    Frames(1);
    // z = -8 is beyond the platform, so there is nothing but the lower floor beneath, 3 units
    // down.
    officer.GetTransform().SetPosition({0, 3, -8});
    Frames(10);
    EXPECT_NEAR(Pos(officer).y, 3.0f, 1e-4f);
    // Once it moves it drops: the mover learns it is off the ground with its first step.
    platform::JoystickState::SetExternal({0, 0.2f});
    // The push is gentle, so the drop within three frames comes from the downward move and not
    // from walking speed.
    Frames(3);
    EXPECT_NEAR(Pos(officer).y, 0.0f, 0.1f);
}

TEST_F(DirectionControllerTest, WithoutSpeedScalingAHalfTurnTakesHalfASecond) {
    Ground(40, 40);
    TestDirectionController& walker = DirectWalker({0, 0, 0}, 1);
    // With scaling on, the tiny intensity set below would slow the turn as well.
    walker._moveSpeedAffectsRotationSpeed = false;
    walker.SetMoveDirection({0, 0, -1});
    walker.SetMoveIntensity(0.01f);  // barely moving: the turn does not depend on it
    Seconds(0.25);
    // Half a turn in half a second is 360 degrees per second, so after 0.25 s about 90 of the 180
    // degrees remain.
    EXPECT_NEAR(
        std::fabs(platform::Angle(walker.GetTransform().Rotation(), platform::LookRotation({0, 0, -1}))),
        90.0f, 3.0f);
    // Brings the total to 0.52 s, just past the end of the turn, which must finish on the target
    // and not swing beyond it.
    Seconds(0.27);
    EXPECT_NEAR(platform::Angle(walker.GetTransform().Rotation(), platform::LookRotation({0, 0, -1})), 0.0f,
                1e-3f);
}

TEST_F(DirectionControllerTest, DirectionKeepsOnlyTheGroundPlane) {
    TestDirectionController& walker = DirectWalker({0, 0, 0});
    walker.SetMoveDirection({0.3f, 5, -0.4f});
    // The height is dropped and the rest is left as given: the length stays 0.5 and is not
    // stretched to 1.
    EXPECT_EQ(walker.MoveDirection(), Vec3(0.3f, 0, -0.4f));
    walker.SetMoveDirection({0, 7, 0});
    // A purely vertical direction becomes zero once flattened, which counts as no direction.
    EXPECT_FALSE(walker.HasDirection());
}

TEST_F(DirectionControllerTest, TheBinderCopiesTheStickAndClearsTheInputWhenSwitched) {
    platform::SceneObject& rig = Make("Input");
    auto& binder = rig.AddComponent<JoystickInputBinder>();
    binder.SetInput(&input);
    platform::JoystickState::SetExternal({0.3f, -0.4f});
    // The binder copies the stick once a frame, so the input asset is current after one step.
    Frames(1);
    EXPECT_EQ(input.Direction(), Vec2(0.3f, -0.4f));
    EXPECT_TRUE(input.HasInput());
    binder.SetEnabled(false);
    // Checked without stepping a frame, so the clearing must happen in the disabling itself.
    // Otherwise the officer would keep walking on the last copied push.
    EXPECT_EQ(input.Direction(), Vec2(0, 0));
    EXPECT_FALSE(input.HasInput());
    // Plants a stale push while the binder is off, so that the clearing on enable has something to
    // remove.
    input.UpdateInput({1, 0});
    binder.SetEnabled(true);
    EXPECT_EQ(input.Direction(), Vec2(0, 0)) << "enabling starts from a released stick too";
}

TEST_F(DirectionControllerTest, ScriptedStepsSteerTheOfficerAndLetTheStickGo) {
    Ground(40, 40);
    MainCamera(0);
    TestDirectionController& officer = Officer({0, 0, 0});
    auto& script = Make("Script").AddComponent<ScriptedJoystickInput>();
    // A step is a stick position and how long to hold it: up for 1 s, then right for 0.5 s. At
    // speed 4 that is 4 units along z and 2 along x.
    script.SetSteps({{{0, 1}, 1.0f}, {{1, 0}, 0.5f}});
    Settle();  // Start plays the script
    // The script lasts 1.5 s; the extra 0.1 s lets it finish and release the stick.
    Seconds(1.6);
    EXPECT_FALSE(script.IsPlaying());
    EXPECT_FALSE(platform::JoystickState::HasExternal()) << "the stick is let go at the end";
    EXPECT_NEAR(Pos(officer).z, 4.0f, 0.3f);
    EXPECT_NEAR(Pos(officer).x, 2.0f, 0.3f);
    const Vec3 end = Pos(officer);
    // Had the script left its last push in place, the officer would drift on during this half
    // second.
    Seconds(0.5);
    EXPECT_LT(glm::distance(Pos(officer), end), 1e-4f);
}

TEST_F(DirectionControllerTest, SwitchingTheScriptOffReleasesOnlyItsOwnSteer) {
    auto& script = Make("Script").AddComponent<ScriptedJoystickInput>();
    script.SetSteps({{{1, 0}, 5.0f}});
    // Long and looping, so the script cannot have ended by itself when it is switched off.
    script.SetLoop(true);
    Frames(1);
    ASSERT_TRUE(script.IsPlaying());
    EXPECT_EQ(platform::JoystickState::Deflection(), Vec2(1, 0));
    script.GetSceneObject().SetActive(false);
    // Deactivating the object must release the stick at once, or the last push would steer on with
    // nobody to end it.
    EXPECT_FALSE(platform::JoystickState::HasExternal());

    // A steer set by someone else (the bot) survives a script that never steered.
    auto& idle = Make("Idle").AddComponent<ScriptedJoystickInput>();
    platform::JoystickState::SetExternal({0, 1});
    // Stopping a script that did not set the stick must leave it alone, since the external push is
    // shared by whoever steers.
    idle.Stop();
    EXPECT_TRUE(platform::JoystickState::HasExternal());
}

TEST_F(DirectionControllerTest, TheRigidbodyVariantGlidesWithoutCollisionsAndEasesItsFacing) {
    platform::SceneObject& o = Make("Glider");
    auto& glider = o.AddComponent<CharacterControllerDirectionWithRigidbody>();
    glider.SetMoveDirection({1, 0, 0});
    glider.SetMoveIntensity(1);
    glider.SetBaseMoveSpeed(6);
    // Sixty frames make one second, so speed 6 at full intensity gives 6 units along +X. The test
    // lays no ground, because this variant does not need one.
    Frames(60);
    EXPECT_NEAR(o.GetTransform().Position().x, 6.0f, 0.15f);
    EXPECT_NEAR(platform::ToEuler(o.GetTransform().Rotation()).y, 90.0f, 0.1f);
}

}  // namespace
}  // namespace movement_test
