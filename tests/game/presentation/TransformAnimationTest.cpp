// One-shot move and look tweens, and a node that follows another as if it were its child.
#include "PresentationTestSupport.h"
#include "game/presentation/FakeTransformChild.h"
#include "game/presentation/TransformLookAnimation.h"
#include "game/presentation/TransformMoveAnimation.h"

namespace presentation_test {
namespace {

class TestMove final : public TransformMoveAnimation {
public:
    // The component sits on a node of its own and moves another, so the target is passed in
    // instead of being taken from the component's object.
    void Configure(platform::Transform* target, platform::Transform* destination, float duration,
                   Axis ignored) {
        _targetTransform.Reset(target);
        _destination.Reset(destination);
        _duration = duration;
        _ignoredAxis = ignored;
    }
};

class TestLook final : public TransformLookAnimation {
public:
    // A null lookAt is allowed and leaves the reference empty, which is one of the cases tested.
    // The duration is fixed at 0.5 s, so the tests' waits of 0.6 s outlast it.
    void Configure(platform::Transform* target, platform::Transform* lookAt,
                   platform::AxisConstraint constraint) {
        _targetTransform.Reset(target);
        _lookAtTransform.Reset(lookAt);
        _axisConstraint = constraint;
        _duration = 0.5f;
    }
};

class TestFakeChild final : public FakeTransformChild {
public:
    // Called before the first frame, because the start hook records the child's pose relative to
    // the parent set here.
    void Configure(platform::Transform& parent, Axis ignoredPosition, Axis ignoredRotation, bool syncScale) {
        _fakeParentTransform.Reset(&parent);
        _ignoredPositionAxis = ignoredPosition;
        _ignoredRotationAxis = ignoredRotation;
        _syncScale = syncScale;
    }
    // Kept apart from Configure, so a fake child follows without smoothing unless a test asks for
    // it.
    void SetPositionLerp(float speed) {
        _lerpPosition = true;
        _positionLerpSpeed = speed;
    }
};

class TransformAnimationTest : public PresentationWorld {};

// With X and Z ignored, only y travels from 2 to 20, while x stays 1 and z stays 3. The middle
// check only brackets y between start and goal, so it holds whatever the easing curve is.
TEST_F(TransformAnimationTest, MoveReachesTheDestinationWhileIgnoredAxesKeepTheirCoordinate) {
    platform::SceneObject& lift = Make("Lift");
    lift.GetTransform().SetPosition(Vec3(1, 2, 3));
    platform::SceneObject& goal = Make("Goal");
    goal.GetTransform().SetPosition(Vec3(10, 20, 30));
    auto& move = Make("Mover").AddComponent<TestMove>();
    move.Configure(&lift.GetTransform(), &goal.GetTransform(), 0.5f, Axis::X | Axis::Z);
    move.Play();
    Seconds(0.25);
    const Vec3 halfway = lift.GetTransform().Position();
    EXPECT_GT(halfway.y, 2.0f);
    EXPECT_LT(halfway.y, 20.0f);
    Seconds(0.4);
    EXPECT_TRUE(Near(lift.GetTransform().Position(), Vec3(1, 20, 3)));

    // A point passed to Play takes the place of the configured destination, but the ignored axes
    // still apply: (-5, 0, -5) ends at (1, 0, 3).
    move.Play(Vec3(-5, 0, -5));
    Seconds(0.6);
    EXPECT_TRUE(Near(lift.GetTransform().Position(), Vec3(1, 0, 3)));
}

TEST_F(TransformAnimationTest, LookTurnsTheTargetToFaceThePointAndDoesNothingWithoutOne) {
    platform::SceneObject& head = Make("Head");
    platform::SceneObject& thing = Make("Thing");
    thing.GetTransform().SetPosition(Vec3(5, 0, 0));
    auto& look = Make("Looker").AddComponent<TestLook>();

    // Without a point to look at, the head must keep its unrotated forward, +Z. This case comes
    // first, while the head is still in its starting pose.
    look.Configure(&head.GetTransform(), nullptr, platform::AxisConstraint::None);
    look.Play();
    Seconds(0.6);
    EXPECT_TRUE(Near(head.GetTransform().Forward(), Vec3(0, 0, 1)));

    // The head is at the origin and the thing at (5, 0, 0), so facing it means a forward of +X.
    look.Configure(&head.GetTransform(), &thing.GetTransform(), platform::AxisConstraint::None);
    look.Play();
    Seconds(0.6);
    EXPECT_TRUE(Near(head.GetTransform().Forward(), Vec3(1, 0, 0), 1e-3f));
}

TEST_F(TransformAnimationTest, AFakeChildFollowsItsParentsMovesAndTurnsButKeepsIgnoredAxes) {
    platform::SceneObject& parent = Make("Parent");
    platform::SceneObject& child = Make("Child");
    // Set before the start hook runs. The parent is still at the origin, unrotated and at scale 1,
    // so the recorded pose equals these very numbers.
    child.GetTransform().SetLocalPosition(Vec3(0, 1.5f, 2));
    auto& fake = child.AddComponent<TestFakeChild>();
    fake.Configure(parent.GetTransform(), Axis::Y, Axis::None, true);
    Frames(1);  // the start hook records the pose

    parent.GetTransform().SetPosition(Vec3(10, 5, 0));
    parent.GetTransform().SetRotation(platform::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale(Vec3(2.0f));
    // One frame is enough because lerping is off: the child takes its whole new pose in a single
    // update. On x that is the parent's 10 plus the turned and scaled offset of 4, which makes 14.
    Frames(1);
    // (0, 1.5, 2) turned a quarter about +Y and scaled twice is (4, 3, 0); y keeps the recorded 1.5.
    EXPECT_TRUE(Near(child.GetTransform().Position(), Vec3(14, 1.5f, 0), 1e-3f));
    // The quarter turn about Y carries the child's forward from +Z to +X, as it would for a real
    // child.
    EXPECT_TRUE(Near(child.GetTransform().Forward(), Vec3(1, 0, 0), 1e-3f));
    EXPECT_TRUE(Near(child.GetTransform().LocalScale(), Vec3(2.0f)));
    EXPECT_TRUE(Near(fake.localPosition(), Vec3(0, 1.5f, 2))) << "the recorded pose itself is unchanged";
}

// The parent pitches by 30 and yaws by 90 degrees, but the child takes only the pitch. Its yaw
// stays at the 0 recorded by the start hook, which is why the parent is turned only after the
// first frame.
TEST_F(TransformAnimationTest, AFakeChildWithIgnoredYawKeepsItsRecordedHeading) {
    platform::SceneObject& parent = Make("Parent");
    platform::SceneObject& child = Make("Child");
    child.AddComponent<TestFakeChild>().Configure(parent.GetTransform(), Axis::None, Axis::Y, false);
    Frames(1);
    parent.GetTransform().SetRotation(platform::Euler(30, 90, 0));
    Frames(1);
    const Vec3 euler = platform::ToEuler(child.GetTransform().Rotation());
    EXPECT_NEAR(euler.x, 30, 1e-2);
    EXPECT_NEAR(euler.y, 0, 1e-2);
}

TEST_F(TransformAnimationTest, ALerpingFakeChildMovesPartOfTheWayEachFrame) {
    platform::SceneObject& parent = Make("Parent");
    platform::SceneObject& child = Make("Child");
    auto& fake = child.AddComponent<TestFakeChild>();
    fake.Configure(parent.GetTransform(), Axis::None, Axis::None, false);
    fake.SetPositionLerp(6);  // a tenth of the way per 1/60 s frame
    Frames(1);
    parent.GetTransform().SetPosition(Vec3(10, 0, 0));
    Frames(1);
    // Speed 6 times 1/60 s is 0.1, so the first frame covers 1 of the 10 units. Each later frame
    // closes a tenth of what remains, and after 120 more the gap of 9 has shrunk to about 0.00003,
    // far below the tolerance.
    EXPECT_NEAR(child.GetTransform().Position().x, 1.0f, 1e-3);
    Frames(120);
    EXPECT_NEAR(child.GetTransform().Position().x, 10.0f, 1e-2);
}

}  // namespace
}  // namespace presentation_test
