// Follow-target providers (their rates and the direction variant) and the Bezier path follower.
#include <vector>

#include "MovementTestSupport.h"
#include "game/movement/FollowTargetDirectionProvider.h"
#include "game/movement/FollowTargetProviderBase.h"

namespace movement_test {
namespace {

// Records the frame and game time of every Provide().
class CountingProvider final : public FollowTargetProviderBase {
public:
    // The frame number proves calls in consecutive frames; the time is for measuring intervals.
    struct Call {
        uint64_t frame;
        float time;
    };
    std::vector<Call> calls;
    // Lets a test change the provider from inside a running call, which is when a new mode or
    // interval is hardest to apply correctly.
    std::function<void()> during;
    void Provide() override {
        // Recorded before the hook runs, so the call that switches the mode is in the list as
        // well.
        calls.push_back({platform::Time::FrameCount(), platform::Time::GameTime()});
        if (during) during();
    }
};

// Shares the movement world without adding to it; the path tests build on it further down.
class FollowAndPathTest : public MovementWorld {};

TEST_F(FollowAndPathTest, EveryFrameFromTheFrameItStartsThenEveryIntervalOnceSwitched) {
    auto& provider = Make("Provider").AddComponent<CountingProvider>();
    Frames(2);
    // Taken just before the start, so the first call can be tied to this very frame.
    const uint64_t startFrame = platform::Time::FrameCount();
    provider.StartProviding();
    ASSERT_EQ(provider.calls.size(), 1u);
    EXPECT_EQ(provider.calls[0].frame, startFrame) << "the first call in the frame it started";
    Frames(5);
    // One call at the start and one for each of the five frames.
    ASSERT_EQ(provider.calls.size(), 6u);
    for (size_t i = 1; i < provider.calls.size(); ++i) {
        EXPECT_EQ(provider.calls[i].frame, provider.calls[i - 1].frame + 1);
    }

    // Switched while a call runs: the wait after it is already the new one.
    provider.during = [&] {
        provider.SetUpdateMode(TargetUpdateMode::PerInterval);
        provider.SetUpdateInterval(0.5f);
        provider.during = nullptr;
    };
    Frames(1);
    // Copied, not referenced, because later calls may make the list grow and move its entries.
    const CountingProvider::Call switched = provider.calls.back();
    Seconds(1.05);
    // Seven calls were made up to the switch, and 1.05 s holds two waits of 0.5 s, which makes
    // nine.
    ASSERT_EQ(provider.calls.size(), 9u);
    // A wait ends on a frame, so it may run over by up to one sixtieth of a second.
    EXPECT_NEAR(provider.calls[7].time - switched.time, 0.5f, 1.0f / 60 + 1e-4f);
    EXPECT_NEAR(provider.calls[8].time - provider.calls[7].time, 0.5f, 1.0f / 60 + 1e-4f);

    provider.StopProviding();
    // Twice the interval passes after the stop, so a wait still running would have shown itself.
    Seconds(1.0);
    EXPECT_EQ(provider.calls.size(), 9u);
    EXPECT_FALSE(provider.IsProviding());
}

TEST_F(FollowAndPathTest, FixedModeProvidesAfterEveryPhysicsStep) {
    auto& provider = Make("Provider").AddComponent<CountingProvider>();
    // Set before the start, so even the first wait is for a physics step.
    provider.SetUpdateMode(TargetUpdateMode::OnFixedUpdate);
    Frames(1);
    provider.StartProviding();
    Seconds(1.0);
    // 50 physics steps a second (0.02 s), plus the call at the start.
    EXPECT_NEAR(static_cast<int>(provider.calls.size()), 51, 1);
}

TEST_F(FollowAndPathTest, TheDirectionProviderAimsFlatAndStopsWithinTheStoppingDistance) {
    Ground(40, 40);
    TestDirectionController& walker = DirectWalker({0, 0, 0});
    Frames(2);
    platform::SceneObject& target = Make("Target");
    auto& provider = walker.GetSceneObject().AddComponent<FollowTargetDirectionProvider>();
    provider.SetController(&walker);
    provider.SetFollowTransform(&target.GetTransform());
    provider.SetStoppingDistance(1);
    // The curve is read with the distance left beyond the stopping distance, not with the whole
    // distance to the target.
    provider.SetSpeedByRemainingDistance(platform::AnimationCurve{{0, 0}, {2, 1}});

    // A target 3 across and 4 up: the unit vector towards it, with its height dropped.
    target.GetTransform().SetPosition({3, 4 + Pos(walker).y, 0});
    provider.Provide();
    // The offset (3, 4) has length 5, so its unit vector is (0.6, 0.8). Dropping the height leaves
    // 0.6, which is not scaled up to 1 again.
    EXPECT_NEAR(walker.MoveDirection().x, 0.6f, 1e-4f);
    EXPECT_EQ(walker.MoveDirection().y, 0.0f);
    EXPECT_NEAR(walker.MoveIntensity(), 1.0f, 1e-4f) << "distance 5, 4 beyond the stopping distance";

    // With a stopping distance of 1, just 0.05 is left, which is low enough on the curve to be cut
    // to zero.
    target.GetTransform().SetPosition(Pos(walker) + Vec3{0, 0, 1.05f});
    provider.Provide();
    EXPECT_EQ(walker.MoveIntensity(), 0.0f) << "curve value 0.05 or less stops the walker";
    EXPECT_NEAR(walker.MoveDirection().z, 1.0f, 1e-4f) << "and keeps its direction";

    provider.SetFollowTransform(nullptr);
    // A value the curve would not give by chance, so any write by the provider would be noticed.
    walker.SetMoveIntensity(0.7f);
    provider.Provide();
    EXPECT_EQ(walker.MoveIntensity(), 0.7f) << "no target, nothing provided";
}

class PathFollowerTest : public FollowAndPathTest {
protected:
    // The controller is set before the path, and arrivals go to the fixture's counter.
    BezierPathFollower& Follower(TestDirectionController& walker, platform::BezierPath& path) {
        auto& follower = walker.GetSceneObject().AddComponent<BezierPathFollower>();
        follower.SetController(&walker);
        follower.SetPath(&path);
        follower.DestinationReached.Subscribe(this, this, [this] { ++reached; });
        return follower;
    }
    int reached = 0;
};

TEST_F(PathFollowerTest, WalksAlongThePathToTheDistanceAndReportsOnce) {
    Ground(40, 40);
    platform::BezierPath& path = StraightPath({0, 0, 0}, {0, 0, 10});
    // Starts one unit along the path, so the follower has to find its place from the walker's
    // position and not begin at 0.
    TestDirectionController& walker = DirectWalker({0, 0, 1}, 4);
    Frames(2);
    BezierPathFollower& follower = Follower(walker, path);
    EXPECT_NEAR(follower.CurrentDistanceOnPath(), 1.0f, 0.05f) << "starts where the walker stands";
    // The walker has to stand still at first, since progress on the path depends on its movement.
    walker.SetMoveIntensity(0);

    follower.SetDesiredDistanceOnPath(7);
    const float before = follower.CurrentDistanceOnPath();
    // The first frame finds a standing walker and just sets it going; progress starts in the frame
    // after. The distance is therefore compared for exact equality here.
    Frames(1);
    EXPECT_EQ(follower.CurrentDistanceOnPath(), before) << "no progress while the walker stood";
    EXPECT_EQ(walker.MoveIntensity(), 1.0f);
    Frames(1);
    EXPECT_GT(follower.CurrentDistanceOnPath(), before);

    ASSERT_TRUE(RunUntil([&] { return reached > 0; }, 3.0f));
    // The progress is cut off at the desired distance, so it is exactly 7 although the last
    // frame's step could have gone past it.
    EXPECT_EQ(follower.CurrentDistanceOnPath(), 7.0f);
    EXPECT_EQ(walker.MoveIntensity(), 0.0f);
    EXPECT_NEAR(Pos(walker).z, 7.0f, 0.2f);
    EXPECT_NEAR(Pos(walker).x, 0.0f, 0.05f);
    Seconds(0.5);
    EXPECT_EQ(reached, 1);
}

TEST_F(PathFollowerTest, TheCurrentOrAnEarlierDistanceNeverWalksBack) {
    Ground(40, 40);
    platform::BezierPath& path = StraightPath({0, 0, 0}, {0, 0, 10});
    TestDirectionController& walker = DirectWalker({0, 0, 5}, 4);
    Frames(2);
    BezierPathFollower& follower = Follower(walker, path);
    // Read back instead of assuming 5, because the place found on the path is approximate and the
    // next call needs exactly the current distance.
    const float here = follower.CurrentDistanceOnPath();

    follower.SetDesiredDistanceOnPath(here);
    Frames(5);
    EXPECT_EQ(reached, 0) << "already there: nothing to report";

    follower.SetDesiredDistanceOnPath(2);
    // A distance behind the current one needs no walking, so one frame is enough to report it.
    Frames(1);
    EXPECT_EQ(reached, 1) << "behind: reached at once";
    // The distance on the path jumps back to 2 while the walker stays at z = 5: from here on the
    // two no longer match.
    EXPECT_EQ(follower.CurrentDistanceOnPath(), 2.0f);
    Frames(10);
    EXPECT_NEAR(Pos(walker).z, 5.0f, 1e-3f) << "without walking back";
}

}  // namespace
}  // namespace movement_test
