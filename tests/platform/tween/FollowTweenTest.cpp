// The move that follows a moving target: a criminal flying into a car that drives on meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Gives each test a moving car, a criminal to fly to it and a log of the callbacks that ran. Tests
// place the car first and then step the world with Frames(), so a step works with the car's
// position of that same frame.
class FollowTweenTest : public TestWorld {
protected:
    // Callback names in the order they ran. Tests that loop over cases clear it at the start of
    // each.
    std::vector<std::string> log;
    SceneObject& car = Make("car");
    SceneObject& criminal = Make("criminal");

    // The car drives along x and turns a little every frame.
    void Drive(int frame) {
        // The turn matters as much as the drive: an offset given in the car's own space swings
        // round with it, so adding it to the position alone would miss.
        car.GetTransform().SetPosition({frame * 0.2f, 0, 3});
        car.GetTransform().SetEulerAngles({0, frame * 3.0f, 0});
    }
    // The callback keeps the pointer and not a copy of the text, so pass string literals. It also
    // refers to this fixture's log.
    TweenCallback Note(const char* what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(FollowTweenTest, ArrivesExactlyAtTheTargetsPointOfTheMomentAfterAimingAtItAllTheWay) {
    const Vec3 seat{0.5f, 1.2f, -0.4f};
    criminal.GetTransform().SetPosition({0, 0, -5});
    Tween flight =
        DOFollow(criminal.GetTransform(), Ref<Transform>(&car.GetTransform()), 1.0f, seat).SetDelay(0.25f);
    flight.SetEase(Ease::InOutQuad).OnComplete(Note("complete")).OnKill(Note("kill"));
    Vec3 start{0};
    int frames = 0;
    for (; frames < 120 && flight.IsActive(); ++frames) {
        // Frame 10 lies inside the delay of 0.25 s, which is 15 frames at 60 per second. A start
        // position read when the tween was created would still be (0, 0, -5).
        if (frames == 10) criminal.GetTransform().SetPosition({1, 0, -6});  // moved during the delay
        Drive(frames);
        Frames(1);
        // The first step after the delay, when the eased flight has barely left its start; hence
        // the tolerance of 0.1 below.
        if (frames == 15) start = criminal.GetTransform().Position();
        if (frames == 40) {
            // On the straight line from where it started (after the delay) to where the seat is now, as
            // far along as the eased progress says.
            const Vec3 from{1, 0, -6};
            // The goal is taken from the car as it is now, while the start stays fixed. Each step
            // therefore aims along a new line.
            const Vec3 goal = car.GetTransform().TransformPoint(seat);
            const Vec3 expected =
                from + (goal - from) * EvaluateEase(Ease::InOutQuad, flight.ElapsedPercentage());
            EXPECT_NEAR(glm::distance(criminal.GetTransform().Position(), expected), 0, 1e-4);
        }
    }
    EXPECT_FALSE(flight.IsActive());
    // 1.25 s at 60 frames per second: 15 frames of delay and 60 of flight.
    EXPECT_EQ(frames, 75) << "the delay, then the flight";
    EXPECT_NEAR(glm::distance(start, Vec3{1, 0, -6}), 0, 0.1f) << "the start is read after the delay";
    // Compared exactly and not within a tolerance: the last step has to land on the goal itself,
    // without a rounding remainder from the interpolation.
    EXPECT_EQ(criminal.GetTransform().Position(), car.GetTransform().TransformPoint(seat));
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));

    // Without an offset it lands on the target's position itself, to the last bit.
    Tween again = DOFollow(criminal.GetTransform(), Ref<SceneObject>(&car), 0.5f);
    for (int i = 0; i < 60 && again.IsActive(); ++i) {
        // Starts from frame 100, which puts the car at x = 20, well away from where the first
        // flight ended.
        Drive(100 + i);
        Frames(1);
    }
    EXPECT_EQ(criminal.GetTransform().Position(), car.GetTransform().Position());
}

TEST_F(FollowTweenTest, ATargetDestroyedOnTheWayEndsTheMoveWhereItWasLastSeen) {
    struct Case {
        const char* what;
        int destroyAtFrame;  // the car goes at the end of this frame
        float delay;
        bool inSequence;  // the delay as an interval before it in a sequence
    };
    for (const Case c :
         {Case{"mid-flight", 20, 0, false}, Case{"during the delay", 5, 0.5f, false},
          Case{"before its turn in a sequence", 5, 0.5f, true}, Case{"never there", -1, 0, false}}) {
        SCOPED_TRACE(c.what);
        log.clear();
        SceneObject& target = Make("target");
        SceneObject& mover = Make("mover");
        // The case with -1 starts with an empty reference, and its target is destroyed before the
        // tween exists.
        Ref<Transform> goal(c.destroyAtFrame < 0 ? nullptr : &target.GetTransform());
        if (c.destroyAtFrame < 0) engine.DestroyImmediate(target);
        Tween flight = DOFollow(mover.GetTransform(), goal, 1.0f, Vec3{0, 1, 0});
        if (c.inSequence) {
            // From here the variable stands for the whole sequence, so the callback and the
            // activity checks below concern the sequence and not the inner move.
            flight = NewSequence().AppendInterval(c.delay).Append(flight);
        } else {
            flight.SetDelay(c.delay);
        }
        flight.OnComplete(Note("complete"));
        // Starts as the mover's own position. If there never was a target this stays unchanged,
        // and the mover must end where it began.
        Vec3 lastSeen = mover.GetTransform().Position();
        for (int frame = 0; frame < 150 && flight.IsActive(); ++frame) {
            // The reference turns false once the target is destroyed, so lastSeen stops at its
            // final position. In the delay cases that is frame 5, with the target at x = 2.5, long
            // before the flight starts at frame 30; the move must still end there.
            if (goal) {
                goal->SetPosition({2.0f + frame * 0.1f, 0, 1});
                lastSeen = goal->TransformPoint({0, 1, 0});
            }
            // Destruction takes effect at the end of the frame, so the step below still sees the
            // target. Afterwards `target` refers to a destroyed object, and the loop goes through
            // `goal` instead.
            if (frame == c.destroyAtFrame) Engine::Destroy(target);
            Frames(1);
        }
        EXPECT_FALSE(flight.IsActive());
        EXPECT_FALSE(goal) << "the target is gone";
        EXPECT_EQ(mover.GetTransform().Position(), lastSeen);
        EXPECT_EQ(log, std::vector<std::string>{"complete"}) << "the mover is alive: its flight completes";
        engine.DestroyImmediate(mover);
    }
}

TEST_F(FollowTweenTest, KilledMidwayItStopsWhereItIsOrCompletedItJumpsToTheTargetNow) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completed" : "killed");
        log.clear();
        criminal.GetTransform().SetPosition({0, 0, -5});
        Tween flight = DOFollow(criminal.GetTransform(), Ref<SceneObject>(&car), 1.0f);
        flight.OnComplete(Note("complete")).OnKill(Note("kill"));
        // 30 of the 60 frames in the one-second flight, so it is stopped halfway.
        for (int frame = 0; frame < 30; ++frame) {
            Drive(frame);
            Frames(1);
        }
        // The last step saw frame 29 with the car at x = 5.8; now it is at 6.2. Completing must
        // read the target afresh, or the criminal would land 0.4 behind.
        Drive(31);  // the car moves on after the last step
        const Vec3 midway = criminal.GetTransform().Position();
        flight.Kill(complete);
        EXPECT_FALSE(flight.IsActive());
        EXPECT_EQ(criminal.GetTransform().Position(), complete ? car.GetTransform().Position() : midway);
        // Completing runs both callbacks in this order, while a plain kill must not report
        // completion.
        const std::vector<std::string> expected =
            complete ? std::vector<std::string>{"complete", "kill"} : std::vector<std::string>{"kill"};
        EXPECT_EQ(log, expected);
        const Vec3 end = criminal.GetTransform().Position();
        // The car moves on again and five more frames pass, so a tween still running would show as
        // a changed position.
        Drive(40);
        Frames(5);
        EXPECT_EQ(criminal.GetTransform().Position(), end) << "and follows no more";
    }
}

}  // namespace
