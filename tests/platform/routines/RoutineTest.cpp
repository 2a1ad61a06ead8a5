/*
 * Checks how routines, coroutines that a component starts, are run: at once up to the first wait,
 * then resumed by the engine as frames, game time, real time, a condition, a physics step or
 * another routine allow. Each test keeps its routine as a named lambda in the test body, because a
 * coroutine lambda reads its captures through the lambda object, which must outlive the last
 * resumption. The tests then advance the world with Frames or Seconds and compare counters, logs
 * or handles. A routine's life follows its scene object, not the enabled flag of its component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class Host : public Behaviour {};

class RoutineTest : public TestWorld {
protected:
    // Made while the fixture is constructed, after its TestWorld base, so every test starts with
    // one object that can run routines.
    Host& host = Make("host").AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsSynchronouslyUpToTheFirstWait) {
    auto r = [this]() -> Routine {
        log.push_back("before");
        co_await NextFrame{};
        log.push_back("after");
    };
    host.StartRoutine(r());
    EXPECT_EQ(log, std::vector<std::string>{"before"});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(RoutineTest, WaitOfZeroSecondsResumesInTheNextFrame) {
    uint64_t startedAt = Time::FrameCount(), resumedAt = 0;
    auto r = [&]() -> Routine {
        co_await WaitSeconds{0};
        resumedAt = Time::FrameCount();
    };
    host.StartRoutine(r());
    EXPECT_EQ(resumedAt, 0u);
    Frames(1);
    EXPECT_EQ(resumedAt, startedAt + 1);
}

TEST_F(RoutineTest, WaitSecondsUsesGameTimeAndRealSecondsIgnoresTheScale) {
    float gameDone = -1, realDone = -1;
    auto game = [&]() -> Routine {
        co_await WaitSeconds{1};
        gameDone = Time::RealtimeSinceStartup();
    };
    auto real = [&]() -> Routine {
        co_await WaitRealSeconds{1};
        realDone = Time::RealtimeSinceStartup();
    };
    // At half speed one second of game time takes two real ones, so the finish times, both read
    // from the real clock, tell the two waits apart: about 1.0 and 2.0.
    Time::SetTimeScale(0.5f);
    host.StartRoutine(game());
    host.StartRoutine(real());
    Seconds(2.2);
    Time::SetTimeScale(1);
    EXPECT_NEAR(realDone, 1.0, 0.02);
    EXPECT_NEAR(gameDone, 2.0, 0.02);
}

TEST_F(RoutineTest, ConditionIsCheckedAtTheWaitThenOncePerFrame) {
    int checks = 0;
    bool open = true;
    bool passed = false;
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] { ++checks; return open; });
        passed = true;  // already true: no suspension
        open = false;
        co_await WaitUntil([&] { ++checks; return open; });
        passed = false;
    };
    host.StartRoutine(r());
    EXPECT_TRUE(passed);
    Frames(3);
    // One check for the wait that passes, one when the second wait begins with open false, and one
    // in each of the three frames after it.
    EXPECT_EQ(checks, 1 + 1 + 3);
    open = true;
    Frames(1);
    EXPECT_FALSE(passed);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndInsideTheOuterOne) {
    auto inner = [&]() -> Routine {
        log.push_back("inner start");
        co_await NextFrame{};
        log.push_back("inner end");
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        log.push_back("outer end");
    };
    host.StartRoutine(outer());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, AFailingNestedRoutineEndsTheOuterOneToo) {
    bool after = false;
    auto inner = []() -> Routine {
        co_await NextFrame{};
        // Thrown after a wait, so it surfaces during a frame and not in StartRoutine; it must end
        // both routines without escaping from Frames.
        throw std::runtime_error("broken");
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        after = true;
    };
    RoutineHandle h = host.StartRoutine(outer());
    Frames(2);
    EXPECT_FALSE(after) << "a failure is not reported as success";
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    int ticks = 0;
    auto tick = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = host.StartRoutine(tick());
    host.SetEnabled(false);
    Frames(2);
    // One tick inside StartRoutine and one in each of two frames. Reactivating the object later
    // adds none, since the routine has ended for good.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(h.IsRunning());
    host.GetSceneObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    host.GetSceneObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDestroyedAndCanBeStopped) {
    int ticks = 0;
    auto tick = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle a = host.StartRoutine(tick());
    auto& other = Make("other").AddComponent<Host>();
    RoutineHandle b = other.StartRoutine(tick());
    a.Stop();
    Engine::Destroy(other.GetSceneObject());
    Frames(1);  // b still ticks in this frame: destroy takes effect at its end
    // Both routines count in ticks: one from each start, then one from b in the frame above, as a
    // was stopped before it.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, RoutineMayDeactivateItsOwnObject) {
    bool after = false;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        host.GetSceneObject().SetActive(false);
        after = true;  // the rest of this step still runs; the routine ends at its next wait
        co_await NextFrame{};
        after = false;
    };
    RoutineHandle h = host.StartRoutine(r());
    Frames(3);
    EXPECT_TRUE(after);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, FixedStepWaitResumesAfterAPhysicsStep) {
    // seenAt stays at -1 until the routine resumes, so the loop below runs as many frames as that
    // takes.
    int hooks = 0, seenAt = -1;
    engine.AddFrameHook(FramePhase::Physics, [&] { ++hooks; });
    auto r = [&]() -> Routine {
        co_await WaitFixedStep{};
        seenAt = hooks;
    };
    host.StartRoutine(r());
    while (seenAt < 0) Frames(1);
    EXPECT_EQ(seenAt, 1);
}

TEST_F(RoutineTest, WaitRoutineWaitsForAnotherRoutine) {
    bool done = false;
    auto slow = []() -> Routine { co_await WaitSeconds{0.5f}; };
    RoutineHandle first = host.StartRoutine(slow());
    auto waiter = [&]() -> Routine {
        co_await WaitRoutine{first};
        done = true;
    };
    host.StartRoutine(waiter());
    // 0.4 s is short of the first routine's 0.5 s and 0.6 s in all is past it, so the waiter may
    // finish only in the second stretch.
    Seconds(0.4);
    EXPECT_FALSE(done);
    Seconds(0.2);
    EXPECT_TRUE(done);
}

}  // namespace
