// Characters the game walks by itself: trips over the real navigation surface, the arrival event,
// agent speed from the shared base speed, who turns the character, and the providers that feed it.
#include "MovementTestSupport.h"
#include "game/movement/FollowTargetDestinationProvider.h"
#include "game/movement/GroundClickDestinationProvider.h"

namespace movement_test {
namespace {

// Counts arrivals for the tests below. The count keeps growing within a test, so later trips are
// judged by its increase.
class DestinationControllerTest : public MovementWorld {
protected:
    int reached = 0;
    void Count(CharacterControllerDestination& c) {
        // The fixture is both subscription arguments, and the lambda writes to its counter, so the
        // walker must not report after the fixture is gone.
        c.DestinationReached.Subscribe(this, this, [this] { ++reached; });
    }
};

TEST_F(DestinationControllerTest, WalksAroundAnObstacleAndReportsTheArrivalOnce) {
    Ground(24, 24);
    // The wall is 1 thick and 8 long around the origin, covering x from -0.5 to 0.5 and z from -4
    // to 4. The straight line from x = -5 to x = 5 runs through its middle, so the walker has to
    // go round an end.
    Block("Wall", {0, 1, 0}, {1, 2, 8}, false);
    Surface();
    TestDestinationController& walker = NavWalker({-5, 0, 0});
    Count(walker);
    // Idle frames come first, because standing without a destination could be mistaken for having
    // arrived.
    Frames(30);
    EXPECT_EQ(reached, 0) << "no destination yet, nothing to report";

    const Vec3 goal{5, 0, 0};
    walker.SetDestination(goal);
    EXPECT_TRUE(
        RunUntil([&] { return reached > 0; }, 15.0f,
                 [&] { EXPECT_FALSE(std::abs(Pos(walker).x) < 0.5f && std::abs(Pos(walker).z) < 4.0f); }));
    EXPECT_LT(Flat(Pos(walker), goal), 0.5f);
    // Standing at the goal for two more seconds gives a repeated report time to show up.
    Seconds(2.0);
    EXPECT_EQ(reached, 1) << "once per destination";
    EXPECT_LT(walker.CurrentMoveSpeed(), 0.1f);
}

TEST_F(DestinationControllerTest, TheSpotItStandsOnIsReportedInTheNextFrame) {
    Ground(10, 10);
    Surface();
    TestDestinationController& walker = NavWalker({0, 0, 0});
    Count(walker);
    Frames(5);
    walker.SetDestination(Pos(walker));
    // Called by hand so that the arrival check runs before the agent has answered the request.
    // Without the wait for a pending path, it would report a trip that has not been planned yet.
    walker.Update();  // a check later in the same frame sees the path still pending
    EXPECT_EQ(reached, 0);
    ASSERT_TRUE(RunUntil([&] { return reached > 0; }, 0.5f));
    // Ten frames on the same spot must not raise the event again.
    Frames(10);
    EXPECT_EQ(reached, 1);
    // Every new destination re-arms the event, the same spot included.
    walker.SetDestination(Pos(walker));
    ASSERT_TRUE(RunUntil([&] { return reached > 1; }, 0.5f));
    EXPECT_EQ(reached, 2);
}

// An agent ends its trip within its stopping distance, or within a small tolerance when that is
// shorter. The arrival is reported either way: a queue or a worker waiting for it would otherwise
// wait for ever.
class ShortStopTest : public DestinationControllerTest, public ::testing::WithParamInterface<float> {};

TEST_P(ShortStopTest, ArrivalIsReportedWhereTheAgentEndsItsTrip) {
    Ground(30, 10);
    Surface();
    TestDestinationController& walker = NavWalker({-8, 0, 0}, 3);
    walker.SetStoppingDistance(GetParam());
    Count(walker);
    Frames(1);
    // The trips get shorter: about 14 units, then 2.5, then 0.3. At speed 3 the longest takes
    // nearly 5 s, inside the 8 s limit, and the last one starts close to its end, where a stopping
    // distance matters most.
    for (const float x : {6.0f, 3.5f, 3.2f}) {
        // Remembered before the destination is set, so the wait ends on this trip's report and not
        // on an earlier one.
        const int before = reached;
        walker.SetDestination({x, 0, 0.3f});
        EXPECT_TRUE(RunUntil([&] { return reached > before; }, 8.0f))
            << "to x = " << x << ": " << walker.RemainingDistance()
            << " from the end, trip over: " << !walker.Agent()->HasPath();
    }
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, ShortStopTest,
                         ::testing::Values(0.0f, 0.02f, 0.04f, 0.05f, 0.1f));

TEST_F(DestinationControllerTest, TheSharedBaseSpeedReachesEnabledControllersAtOnce) {
    Ground(10, 10);
    Surface();
    FloatAsset speed;
    speed.SetValue(2);
    TestDestinationController& walker = NavWalker({0, 0, 0});
    // The reference is switched to the asset while the controller is off, so that enabling it is
    // what picks up the asset's speed and starts listening to it.
    walker.SetEnabled(false);
    walker.BaseMoveSpeedReference().UseAsset(&speed);
    walker.SetEnabled(true);
    walker.SetMoveIntensity(0.5f);
    // Agent speed is base speed times intensity: 2 * 0.5 = 1, then 6 * 0.5 = 3 after the asset
    // changes. No frame is stepped, so the change must arrive through the event.
    EXPECT_FLOAT_EQ(walker.Agent()->Speed(), 1.0f);
    speed.SetValue(6);
    EXPECT_FLOAT_EQ(walker.Agent()->Speed(), 3.0f);

    walker.SetEnabled(false);
    speed.SetValue(10);
    EXPECT_FLOAT_EQ(walker.Agent()->Speed(), 3.0f) << "a disabled controller ignores the change";
    walker.SetEnabled(true);
    // The asset went to 10 while the controller was off, so enabling has to read it afresh: 10 *
    // 0.5 = 5.
    EXPECT_FLOAT_EQ(walker.Agent()->Speed(), 5.0f) << "and catches up when enabled";
}

// Pairs a handler with the two rotation flags it should produce: one on the agent, one on the
// controller. No case sets both, since two owners would turn the character against each other.
struct TurnCase {
    CharacterControllerDestination::RotationUpdater updater;
    bool agentTurns;
    bool controllerTurns;
};
class RotationUpdaterTest : public DestinationControllerTest,
                            public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotationUpdaterTest, OnlyTheChosenSideTurnsTheCharacter) {
    Ground(30, 10);
    Surface();
    TestDestinationController& walker = NavWalker({-10, 0, 0});
    walker.SetRotationUpdateHandler(GetParam().updater);
    Frames(2);  // Start applies the handler
    EXPECT_EQ(walker.Agent()->UpdateRotation(), GetParam().agentTurns);
    EXPECT_EQ(walker.UpdateRotation(), GetParam().controllerTurns);
    walker.SetDestination({10, 0, 0});
    Seconds(1.5);
    const float yaw = Yaw(walker);
    if (GetParam().agentTurns || GetParam().controllerTurns) {
        // Yaw 0 looks along +Z, so walking towards +X means 90 degrees.
        EXPECT_NEAR(yaw, 90.0f, 5.0f) << "faces along +X";
    } else {
        // The wrapped difference is used because an unturned character could also read as just
        // under 360.
        EXPECT_NEAR(platform::DeltaAngle(yaw, 0.0f), 0.0f, 1e-3f) << "nobody turned it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Updaters, RotationUpdaterTest,
    ::testing::Values(TurnCase{CharacterControllerDestination::RotationUpdater::None, false, false},
                      TurnCase{CharacterControllerDestination::RotationUpdater::Controller, false, true},
                      TurnCase{CharacterControllerDestination::RotationUpdater::NavigationAgent, true,
                               false}));

TEST_F(DestinationControllerTest, AFollowerSlowsByTheCurveAndStopsNearItsTarget) {
    Ground(30, 10);
    Surface();
    // The second argument is the base speed, which the follower reaches at full intensity.
    TestDestinationController& follower = NavWalker({-8, 0, 0}, 4);
    platform::SceneObject& target = Make("Target");
    target.GetTransform().SetPosition({6, 0, 0});
    auto& provider = follower.GetSceneObject().AddComponent<FollowTargetDestinationProvider>();
    provider.SetController(&follower);
    provider.SetFollowTransform(&target.GetTransform());
    // Full speed from 4 units out, slower closer in, nothing within the last half unit.
    provider.SetSpeedByRemainingDistance(platform::AnimationCurve{{0, 0}, {0.5f, 0.05f}, {4, 1}});
    provider.StartProviding();
    // The target starts 14 units away. One second at speed 4 still leaves about 10, well beyond
    // the last curve key at 4, so the intensity must be full.
    Seconds(1.0);
    EXPECT_NEAR(follower.MoveIntensity(), 1.0f, 1e-3f);
    EXPECT_NEAR(follower.Agent()->Speed(), 4.0f, 1e-3f);
    // Compared with exact zero because the provider cuts low curve values off. A merely small
    // intensity would let the follower creep on.
    ASSERT_TRUE(RunUntil([&] { return follower.MoveIntensity() == 0.0f; }, 10.0f));
    EXPECT_EQ(follower.Agent()->Speed(), 0.0f);
    const Vec3 stopped = Pos(follower);
    EXPECT_LT(Flat(stopped, {6, 0, 0}), 0.7f);
    Seconds(1.0);
    EXPECT_LT(Flat(Pos(follower), stopped), 0.05f) << "stops instead of creeping";

    // The target walks off: the follower picks up again.
    target.GetTransform().SetPosition({12, 0, 0});
    // The gap is about 6.5 units when the target moves. Half a second at speed 4 closes at most 2
    // of them, so the follower is still in the full-speed range when checked.
    Seconds(0.5);
    EXPECT_GT(follower.MoveIntensity(), 0.9f);
}

TEST_F(DestinationControllerTest, ATapWithASecondFingerDownSendsTheWalkerToTheGroundPoint) {
    Ground(30, 30);
    Surface();
    platform::SceneObject& cam = Make("Main Camera");
    cam.GetTransform().SetPosition({0, 20, 0});
    cam.GetTransform().SetEulerAngles({90, 0, 0});  // straight down
    cam.AddComponent<platform::Camera>().SetMain(true);
    TestDestinationController& walker = NavWalker({-5, 0, -5});
    walker.GetSceneObject().AddComponent<GroundClickDestinationProvider>().SetTarget(&walker);
    Frames(2);

    // Projecting the ground origin gives the tap position for whatever screen size the test runs
    // with.
    const Vec3 screen = platform::Camera::Main()->WorldToScreenPoint({0, 0, 0});
    const Vec2 centre{screen.x, screen.y};
    platform::Input::TouchDown(0, centre);  // one finger alone does nothing
    Frames(1);
    // A pending path counts as a reaction too, otherwise a request that is still being planned
    // would slip through.
    EXPECT_FALSE(walker.Agent()->HasPath() || walker.Agent()->PathPending());
    platform::Input::TouchUp(0);
    Frames(1);

    platform::Input::TouchDown(1, {5, 5});
    Frames(1);
    // The second finger comes one frame after the first, so the two touches do not begin together
    // and the tap is ignored.
    platform::Input::TouchDown(2, centre);
    Frames(1);
    EXPECT_FALSE(walker.Agent()->HasPath() || walker.Agent()->PathPending())
        << "the first touch had not just begun";
    platform::Input::TouchUp(1);
    platform::Input::TouchUp(2);
    Frames(1);

    // Both fingers go down before the next frame, so they begin together. The first touch picks
    // the ground point: it is at the centre, and the walker must end at the origin and not under
    // the second finger.
    platform::Input::TouchDown(3, centre);
    platform::Input::TouchDown(4, {5, 5});
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return walker.HasReachedDestination(); }, 10.0f));
    EXPECT_LT(Flat(Pos(walker), {0, 0, 0}), 0.3f);
}

}  // namespace
}  // namespace movement_test
