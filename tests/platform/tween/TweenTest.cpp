/*
 * Checks single tweens from creation to kill: the path each kind of movement takes, timing, loops,
 * callbacks, handles and the engine's pools. Most tests create a tween, step the world frame by
 * frame and compare the value it drives, exactly at the end and with a tolerance on the way. A
 * tween does nothing until the step after its creation, so settings can be chained and start
 * values changed before then. The last two tests build their own Engine instead of using the
 * fixture, because they need two engines in turn, or one without the tween system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/EngineSystems.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// The length of one test frame in seconds, for durations that must end on a given frame.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public TestWorld {
protected:
    float value = 0;
    std::vector<std::string> log;

    // A float tween of `value`, linear unless the test eases it.
    Tween Value(float to, float duration) {
        // The getter is called when the tween starts, not here, so a test may still change `value`
        // after creation. A later SetEase replaces the linear one.
        return DOFloat([this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

// ---- Movement kinds -----------------------------------------------------------------------------

TEST_F(TweenTest, JumpLandsExactlyOnItsTargetAfterHopsThatPeakAtThePower) {
    SceneObject& o = Make();
    o.GetTransform().SetPosition({1, 0, 0});
    // Coordinates with no exact float form, so a landing computed by adding up steps would
    // probably miss the exact comparison below.
    const Vec3 end{4.3f, 0.7f, -2.1f};
    // Two hops in 1 s take 0.5 s each: they peak near 0.25 and 0.75 s and touch the straight path
    // at 0.5 s, which is frame 30.
    DOJump(o.GetTransform(), end, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    float highest = 0, lowestMid = 100;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const Vec3 p = o.GetTransform().Position();
        // The sample is taken after the step, hence i + 1: at i = 29 half the time is gone and the
        // path is at 0.35. Taking this off leaves the hop alone.
        const float line = 0.7f * static_cast<float>(i + 1) / 60.0f;  // height of the straight path
        const float hop = p.y - line;
        highest = std::max(highest, hop);
        if (i >= 26 && i <= 32) lowestMid = std::min(lowestMid, hop);  // between the two hops
    }
    EXPECT_EQ(o.GetTransform().Position(), end);
    EXPECT_NEAR(highest, 2.0f, 0.03f);
    EXPECT_LT(lowestMid, 0.1f);
}

TEST_F(TweenTest, LocalJumpUnderAMovedParentLandsOnTheLocalTarget) {
    SceneObject& parent = Make("parent");
    parent.GetTransform().SetPosition({10, 5, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& child = Make("child", &parent.GetTransform());
    // The target is in the parent's space, which here means world (10, 5.25, 0). Mixing up the two
    // spaces would land the child far from it.
    DOLocalJump(child.GetTransform(), {0, 0.25f, 0}, 1.0f, 1, 0.5f);
    Seconds(0.6);
    EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(0, 0.25f, 0));
}

TEST_F(TweenTest, PunchEndsExactlyWhereItStarted) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    for (const Case c : {Case{1, 1}, Case{10, 1}, Case{10, 0}, Case{3, 0.5f}}) {
        SceneObject& o = Make();
        // Adding and removing a punch on values like 1.3 can leave a rounding error. The exact
        // comparison after the last frame demands that the start itself is put back.
        const Vec3 start{1.3f, 0.9f, 1.1f};
        o.GetTransform().SetLocalScale(start);
        o.GetTransform().SetLocalPosition({2, 3, 4});
        DOPunchScale(o.GetTransform(), {0.2f, 0.2f, 0.2f}, 0.5f, c.vibrato, c.elasticity);
        DOPunchPosition(o.GetTransform(), {0, 1, 0}, 0.5f, c.vibrato, c.elasticity);
        // Largest swing to either side of the start scale, gathered over the 30 frames that the
        // punch lasts.
        float most = 0, least = 0;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            most = std::max(most, o.GetTransform().LocalScale().x - start.x);
            least = std::min(least, o.GetTransform().LocalScale().x - start.x);
        }
        SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << " elasticity " << c.elasticity);
        EXPECT_EQ(o.GetTransform().LocalScale(), start);
        EXPECT_EQ(o.GetTransform().LocalPosition(), Vec3(2, 3, 4));
        EXPECT_GT(most, 0.1f);  // it did punch
        if (c.elasticity == 0) {
            EXPECT_GE(least, 0.0f);  // and never swung past the start
        } else if (c.vibrato > 1) {
            EXPECT_LT(least, -0.02f);
        }
    }
}

TEST_F(TweenTest, WorldAndLocalMovesUnderAMovedParent) {
    SceneObject& parent = Make("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& a = Make("a", &parent.GetTransform());
    SceneObject& b = Make("b", &parent.GetTransform());
    // The world target works out as local (-4.5, 1, 1.5) under a parent at x = 10 with scale 2.
    // The same numbers as a local target put b at world (12, 4, 6).
    DOMove(a.GetTransform(), {1, 2, 3}, 0.5f);
    DOLocalMove(b.GetTransform(), {1, 2, 3}, 0.5f);
    Seconds(0.6);
    const Vec3 aw = a.GetTransform().Position();
    EXPECT_NEAR(aw.x, 1, 1e-4);
    EXPECT_NEAR(aw.y, 2, 1e-4);
    EXPECT_NEAR(aw.z, 3, 1e-4);
    EXPECT_EQ(b.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    const Vec3 bw = b.GetTransform().Position();
    EXPECT_NEAR(bw.x, 12, 1e-4);
    EXPECT_NEAR(bw.y, 4, 1e-4);
}

TEST_F(TweenTest, RotationToEulerAnglesTakesTheShortWay) {
    SceneObject& o = Make();
    o.GetTransform().SetLocalEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees through zero or 340 the other way. At a third of a degree a
    // frame, some frames must fall within a degree of zero, so passedZero also proves that the
    // object turned.
    DOLocalRotate(o.GetTransform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    bool passedZero = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float yaw = o.GetTransform().LocalEulerAngles().y;
        EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.1f) << "went the long way: " << yaw;
        if (yaw < 1.0f || yaw > 359.0f) passedZero = true;
    }
    EXPECT_TRUE(passedZero);
    EXPECT_LT(Angle(o.GetTransform().LocalRotation(), Euler(0, 10, 0)), 1e-3f);
}

TEST_F(TweenTest, RotationModesThatAddAnAngle) {
    SceneObject& door = Make("door");
    door.GetTransform().SetLocalEulerAngles({0, 30, 0});
    // A turn of more than half a circle about the object's own axis goes all the way round that side.
    DOLocalRotateAdd(door.GetTransform(), {0, 1, 0}, 270, 1.0f).SetEase(Ease::Linear);
    SceneObject& wheel = Make("wheel");
    // As a plain rotation 720 degrees equals no turn at all. This mode keeps both full turns, so a
    // quarter of the time gives 180 degrees and the end is back at the start rotation.
    DOLocalRotate(wheel.GetTransform(), {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(15);  // a quarter
    // A quarter of 270 is 67.5, added to the starting 30. Taking the short way to the same end
    // would have turned backwards by 90 instead.
    EXPECT_NEAR(door.GetTransform().LocalEulerAngles().y, 30 + 67.5f, 0.2f);
    EXPECT_NEAR(wheel.GetTransform().LocalEulerAngles().y, 180, 0.2f);
    Seconds(1.0);
    EXPECT_NEAR(door.GetTransform().LocalEulerAngles().y, 300, 0.05f);
    EXPECT_LT(Angle(wheel.GetTransform().LocalRotation(), Quat{1, 0, 0, 0}), 0.05f);
}

TEST_F(TweenTest, LookAtWithAndWithoutAxisConstraint) {
    SceneObject& free = Make("free");
    SceneObject& yawOnly = Make("yaw");
    const Vec3 point{5, 5, 0};
    DOLookAt(free.GetTransform(), point, 0.5f);
    // From the origin the point lies along +x and raised: a yaw of 90 degrees plus a pitch. The
    // constraint keeps only the yaw.
    DOLookAt(yawOnly.GetTransform(), point, 0.5f, AxisConstraint::Y);
    Seconds(0.6);
    const Vec3 f = free.GetTransform().Forward();
    EXPECT_NEAR(glm::dot(f, Normalized(point)), 1.0f, 1e-4);
    const Vec3 e = yawOnly.GetTransform().EulerAngles();
    EXPECT_NEAR(e.y, 90, 0.01f);
    // A tiny pitch may be reported just below 360, so the nearer distance to zero is taken:
    // 359.995 counts as 0.005.
    EXPECT_NEAR(std::min(e.x, 360 - e.x), 0, 0.01f);  // no pitch towards the raised point
}

TEST_F(TweenTest, FollowArrivesAtAMovingTargetExactlyAtTheEnd) {
    SceneObject& car = Make("car");
    SceneObject& criminal = Make("criminal");
    criminal.GetTransform().SetPosition({0, 0, -5});
    Tween t = DOFollow(criminal.GetTransform(), Ref<SceneObject>(&car), 1.0f).SetEase(Ease::InOutQuad);
    for (int i = 0; i < 70; ++i) {
        // The car moves before each step, so the follow's last step sees its newest position. The
        // loop ends before the car moves again, otherwise the two positions would differ by one
        // stride.
        car.GetTransform().SetPosition({i * 0.2f, 0, 3});
        Frames(1);
        if (!t.IsActive()) break;
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(criminal.GetTransform().Position(), car.GetTransform().Position());
}

TEST_F(TweenTest, EasedValuesFollowTheNamedEasesAndCurves) {
    struct Case {
        Ease ease;
        float overshoot;
    };
    for (const Case c : {Case{Ease::Unset, kDefaultOvershoot}, Case{Ease::InOutSine, kDefaultOvershoot},
                         Case{Ease::OutBack, 3.0f}, Case{Ease::OutElastic, 1.0f}}) {
        value = 0;
        Tween t = Value(10, 1.0f).SetEase(c.ease, c.overshoot);
        // Stops at 0.45 s, in mid-flight, where the eases differ from a straight line. The
        // expected value uses the tween's own elapsed share, so rounding in the summed frame times
        // cancels out.
        Frames(27);
        const float expected = 10 * EvaluateEase(c.ease, t.ElapsedPercentage(), c.overshoot);
        EXPECT_NEAR(value, expected, 1e-4) << EaseName(c.ease);
        // All cases drive the same `value`, so this tween must be gone before the next one starts.
        t.Kill();
    }
    // The default is out-quad.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.3f), EvaluateEase(Ease::OutQuad, 0.3f));

    value = 0;
    const AnimationCurve curve{{0, 0}, {2, 1}};
    Tween curved = Value(10, 1.0f).SetEase(curve);  // read over its own time range
    Frames(30);
    // The curve's keys span times 0 to 2, so progress is doubled: halfway through the tween reads
    // the curve at time 1.
    EXPECT_NEAR(value, 10 * curve.Evaluate(2 * curved.ElapsedPercentage()), 1e-4);
}

// ---- Timing and control -------------------------------------------------------------------------

TEST_F(TweenTest, StartsAtTheNextStepAndZeroDurationCompletesThere) {
    value = 3;
    int completed = 0;
    Value(10, 0).OnComplete([&] { ++completed; });
    EXPECT_EQ(value, 3);  // nothing happens at creation
    Frames(1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayAndRestartIncludingTheDelay) {
    value = 0;
    // Auto-kill is off so that the handle still works after completion, which both restarts below
    // need.
    Tween t = Value(1, 0.5f).SetDelay(0.5f).SetAutoKill(false);
    value = 7;  // the start value is read when the delay is over
    Seconds(0.25);
    EXPECT_EQ(value, 7);
    Seconds(0.5);
    // 0.75 s is the delay plus half the duration, so the value is 4, halfway from 7 to 1. It moves
    // 0.2 a frame, so the tolerance of 0.1 is half a frame.
    EXPECT_NEAR(value, 7 + (1 - 7) * 0.5f, 0.1f);
    Seconds(0.5);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(value, 1);

    t.Restart();  // back to the start, then the delay again
    // The start value captured on the first run is used again; it is not read anew from the
    // finished value of 1.
    EXPECT_EQ(value, 7);
    Seconds(0.4);
    EXPECT_EQ(value, 7);
    Seconds(0.35);
    EXPECT_NEAR(value, 7 + (1 - 7) * 0.5f, 0.1f);

    t.Restart(false);  // at once, without the delay
    Seconds(0.25);
    EXPECT_NEAR(value, 7 + (1 - 7) * 0.5f, 0.1f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        int loops;
        LoopType type;
        float at1p5;  // value after 1.5 s of 1 s loops
        float end;    // value after 3 s
        bool active;  // still there after 3 s
    };
    // At 1.5 s every case is in the middle of its second loop, so rising and falling runs both
    // read 0.5. Yoyo ends at the start after an even number of loops and at the target after an
    // odd one.
    for (const Case c :
         {Case{2, LoopType::Restart, 0.5f, 1, false}, Case{2, LoopType::Yoyo, 0.5f, 0, false},
          Case{3, LoopType::Yoyo, 0.5f, 1, false}, Case{-1, LoopType::Restart, 0.5f, 0, true}}) {
        value = 0;
        Tween t = Value(1, 1.0f).SetLoops(c.loops, c.type);
        Frames(90);
        EXPECT_NEAR(value, c.at1p5, 0.02f) << c.loops;
        Frames(90);
        if (c.active) {
            EXPECT_TRUE(t.IsPlaying());
            EXPECT_EQ(t.CompletedLoops(), 3);
            EXPECT_NEAR(value, c.end, 0.02f);
            // Endless loops never finish by themselves, so the test has to stop them.
            t.Kill();
        } else {
            EXPECT_FALSE(t.IsActive()) << c.loops;
            EXPECT_EQ(value, c.end) << c.loops;
        }
    }
}

TEST_F(TweenTest, CompletionRunsOnCompleteThenOnKill) {
    // OnKill is set first on purpose, since the order of registration must not decide when it
    // runs. A second OnComplete adds to the first instead of replacing it.
    Value(1, 0.1f).OnKill(Note("kill")).OnComplete(Note("complete")).OnComplete(Note("complete 2"));
    Seconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "complete 2", "kill"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    value = 0;
    Tween a = Value(1, 1.0f).OnComplete(Note("a complete")).OnKill(Note("a kill"));
    Frames(6);
    a.Kill(true);
    EXPECT_EQ(value, 1);  // jumped to the end
    EXPECT_FALSE(a.IsActive());

    // Starts from 1, where the completed tween left `value`. A plain kill runs OnKill only, so "b
    // complete" must be absent from the log.
    Tween b = Value(5, 1.0f).OnComplete(Note("b complete")).OnKill(Note("b kill"));
    Frames(6);
    const float at = value;
    b.Kill();
    Frames(6);
    EXPECT_EQ(value, at);  // stopped where it was
    b.Kill(true);          // a stale handle does nothing
    EXPECT_EQ(log, (std::vector<std::string>{"a complete", "a kill", "b kill"}));
}

TEST_F(TweenTest, KeptAfterCompletionThenRestarted) {
    value = 0;
    int completed = 0, killed = 0;
    Tween t = Value(1, 0.2f).SetAutoKill(false).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Seconds(0.3);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();  // a completed tween does not play on by itself
    EXPECT_FALSE(t.IsPlaying());
    // After completion only Restart, not Play, gets the tween going again. It may complete once
    // more, hence two completions, and OnKill stays silent because nothing killed it.
    t.Restart();
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(t.IsPlaying());
    Seconds(0.3);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, PauseRewindAndPlay) {
    value = 0;
    Tween t = Value(1, 1.0f);
    Frames(30);
    t.Pause();
    const float at = value;
    Frames(10);
    EXPECT_EQ(value, at);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Frames(10);
    EXPECT_GT(value, at);
    // Rewind does two things that Pause does not: it writes the start value back and sets the
    // elapsed time to 0. It also leaves the tween paused, so Play is needed to run the full second
    // again.
    t.Rewind();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.Elapsed(), 0);
    t.Play();
    Frames(60);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillsAndSkipsTweensOfADestroyedTargetWithoutCallbacks) {
    SceneObject& o = Make();
    Tween t = DOMove(o.GetTransform(), {1, 1, 1}, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
    // Neither the pending delay nor the disabled auto-kill may keep this tween alive once its
    // target is gone.
    Tween kept = DOScale(o.GetTransform(), 2.0f, 1.0f).SetAutoKill(false).SetDelay(0.5f);
    Frames(5);
    Engine::Destroy(o);
    Frames(2);  // the object goes at the end of the frame; its tweens at the next step
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(kept.IsActive());
    EXPECT_TRUE(log.empty());
    t.Restart();  // a stale handle is harmless
    Frames(1);
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeTweensButNotIndependentOnes) {
    float scaled = 0, unscaled = 0;
    DOFloat([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1.0f);
    DOFloat([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1.0f).SetUpdate(true);
    Time::SetTimeScale(0);
    Seconds(0.5);
    EXPECT_EQ(scaled, 0);
    // The default out-quad ease is at 0.75 halfway through, so the strict comparison with 0.5 has
    // room.
    EXPECT_GT(unscaled, 0.5f);
    Time::SetTimeScale(1);
    // The game-time tween made no progress while the scale was 0, so it still needs its whole
    // second from here.
    Seconds(1.1);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, AHandleReadsInactiveOnceItsSlotIsRecycled) {
    Tween old = Value(1, 1.0f);
    old.Kill();
    Frames(1);
    // The pool hands the freed slot out again; the old handle must not reach the new tween.
    Tween fresh = Value(2, 1.0f);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(Tween{}.IsActive());
}

TEST_F(TweenTest, KillAndQueryAllTweensOfATarget) {
    SceneObject& a = Make("a");
    SceneObject& b = Make("b");
    DOMove(a.GetTransform(), {1, 0, 0}, 1.0f);
    DOScale(a.GetTransform(), 2.0f, 1.0f).OnComplete(Note("a scaled"));
    Tween other = DOMove(b.GetTransform(), {1, 0, 0}, 1.0f);
    Frames(1);
    EXPECT_TRUE(IsTweening(&a));
    EXPECT_TRUE(IsTweening(&a.GetTransform()));  // the transform stands for its object
    // The count covers the move and the scale, both found through the transform. Passing true
    // completes them first, which is why the scale is exactly 2 and its callback has run.
    EXPECT_EQ(KillTweensOf(&a.GetTransform(), true), 2);
    EXPECT_FALSE(IsTweening(&a));
    EXPECT_EQ(a.GetTransform().LocalScale(), Vec3(2));
    EXPECT_EQ(log, std::vector<std::string>{"a scaled"});
    EXPECT_TRUE(other.IsActive());
    other.Pause();
    EXPECT_TRUE(IsTweening(&b));
    // With the second argument set, only playing tweens count, and this one is paused.
    EXPECT_FALSE(IsTweening(&b, true));
}

TEST_F(TweenTest, CallbacksMayKillRestartAndCreateTweens) {
    value = 0;
    Tween second;
    Tween first = Value(1, 0.1f);
    first.OnComplete([&] {
        first.Kill(true);  // already complete: only OnKill follows, once
        // `second` is captured by reference and assigned here, before its callback can run, so the
        // callback restarts the right tween.
        second = Value(5, 0.1f).OnComplete([&] { second.Restart(); });
    });
    first.OnKill(Note("first kill"));
    Seconds(0.15);
    EXPECT_TRUE(second.IsActive());
    // `second` lasts 0.1 s and so completes several times in this half second, restarting itself
    // each time.
    Seconds(0.5);  // restarting itself from OnComplete keeps it alive
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(log, std::vector<std::string>{"first kill"});
}

// The coroutine keeps its own copy of the handle but only a reference to the log, so the log must
// outlive the routine.
Routine AwaitTween(Tween t, std::vector<std::string>& log) {
    co_await WaitForCompletion(t);
    log.push_back("done " + std::to_string(Time::FrameCount()));
}

// Adds nothing of its own: a routine is started through a behaviour, so the test needs one on an
// object.
class Host : public Behaviour {};

TEST_F(TweenTest, RoutinesCanAwaitCompletion) {
    Host& host = Make("host").AddComponent<Host>();
    // Just under ten frames, so that rounding in the summed frame times cannot push completion to
    // the eleventh step.
    Tween t = Value(1, 10 * kFrame - 1e-4f);
    host.StartRoutine(AwaitTween(t, log));
    Frames(9);
    EXPECT_TRUE(log.empty());
    Frames(1);  // the routine step follows the tween step of the same frame
    EXPECT_EQ(log, std::vector<std::string>{"done 10"});
}

TEST_F(TweenTest, PoolsPreallocateAndGrowWhenExceeded) {
    TweenEngine::Get().SetCapacity(16, 4);
    EXPECT_GE(TweenEngine::Get().TweenCapacity(), 512);  // never shrinks
    std::vector<Tween> many;
    // More than the tween pool can hold, by the size of the sequence pool plus 50, so it has to
    // grow while the earlier handles are in use. Those handles must still find their tweens
    // afterwards.
    const int count = TweenEngine::Get().TweenCapacity() + TweenEngine::Get().SequenceCapacity() + 50;
    for (int i = 0; i < count; ++i) many.push_back(Value(1, 1.0f));
    for (const Tween& t : many) EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(TweenEngine::Get().ActiveCount(), count);
    Seconds(1.1);
    EXPECT_EQ(TweenEngine::Get().ActiveCount(), 0);
}

TEST(TweenEngineLifetime, EachEngineHasItsOwnTweensAndOldHandlesReadInactive) {
    Tween old;
    // Declared outside the block, so the float the tween writes to outlives the first engine.
    float a = 0;
    {
        Engine engine;
        InstallEngineSystems(engine);
        old = DOFloat([&] { return a; }, [&](float v) { a = v; }, 1, 10.0f);
        engine.StepFrames(2);
        EXPECT_GT(a, 0);
    }
    Engine engine;  // may well live at the old one's address
    InstallEngineSystems(engine);
    // Checked before the new engine has made a tween. Neither the engine's address nor a slot
    // number can tell the two apart, yet the old handle must read inactive.
    EXPECT_FALSE(old.IsActive());
    float b = 0;
    Tween fresh = DOFloat([&] { return b; }, [&](float v) { b = v; }, 1, 0.1f);
    // Only `fresh` is counted: the unfinished 10 s tween went with its own engine.
    EXPECT_EQ(TweenEngine::Get().ActiveCount(), 1);
    engine.StepFrames(10);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(fresh.IsActive());
}

TEST(TweenEngineLifetime, AnEngineWithoutTweensGetsNoneMadeBehindItsBack) {
    // The engine systems are deliberately not installed, so there is no tween engine. Queries and
    // kills have to answer "nothing" without creating one.
    Engine engine;
    EXPECT_EQ(TweenEngine::TryGet(), nullptr);
    SceneObject& o = SceneObject::Create("o");
    EXPECT_EQ(KillTweensOf(&o.GetTransform()), 0);
    EXPECT_FALSE(IsTweening(&o.GetTransform()));
    EXPECT_FALSE(Tween().IsActive());
    EXPECT_EQ(TweenEngine::TryGet(), nullptr);
    // Creating a tween, unlike asking about one, needs the tween engine and ends the program
    // without it. EXPECT_DEATH runs the statement in a child process, so the test itself carries
    // on.
    EXPECT_DEATH(DOMove(o.GetTransform(), {1, 0, 0}, 1), "");  // said in the log, which goes to stdout
}

}  // namespace
