/*
 * Plays sequences, timelines built from tweens, callbacks and pauses, and checks where their parts
 * stand at chosen moments. Each test builds its timeline before the first frame runs, then steps
 * the world with Frames or Seconds, at 60 frames to the second, and compares the driven floats and
 * transforms. Intermediate values get a tolerance, while end values are mostly compared exactly.
 * Where the order of callbacks matters, they write names to a shared log that is compared as a
 * whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class SequenceTest : public TestWorld {
protected:
    std::vector<std::string> log;

    // The tween reads and writes `v` by reference, so the float has to outlive every frame in
    // which the tween can still run.
    static Tween Linear(float& v, float to, float duration) {
        return DOFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(SequenceTest, JoinRunsTogetherAppendRunsAfterInsertRunsAtItsTime) {
    float a = 0, b = 0, c = 9, d = 0;
    Sequence seq = NewSequence();
    // Timeline: a runs 0 to 1 s, b 0 to 0.5 s beside it, and c 1 to 2 s. The insert below puts d
    // at 0.25 to 0.75 s without lengthening the whole, so at 0.5 s d is (0.5 - 0.25) / 0.5 = half
    // done.
    seq.Append(Linear(a, 1, 1.0f)).Join(Linear(b, 1, 0.5f)).Append(Linear(c, 1, 1.0f));
    seq.Insert(0.25f, Linear(d, 1, 0.5f));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Frames(30);  // 0.5 s
    EXPECT_NEAR(a, 0.5f, 0.02f);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(d, 0.5f, 0.02f);
    EXPECT_EQ(c, 9);  // not reached: untouched
    c = 5;            // so its start value is read only when it is reached
    Frames(60);       // 1.5 s
    EXPECT_EQ(a, 1);
    EXPECT_EQ(d, 1);
    // Halfway from 5 to 1 is 3. A start value read at creation would have given 5, halfway from 9
    // to 1.
    EXPECT_NEAR(c, 3, 0.1f);
    Seconds(0.6);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AnAppendedMoveStartsWhereThePreviousOneEnded) {
    SceneObject& o = Make();
    Sequence seq = NewSequence();
    seq.Append(DOLocalMove(o.GetTransform(), {1, 0, 0}, 0.5f));
    // This target repeats x = 1, so x stays exactly 1 only if the move starts from the first one's
    // end. Starting from the original position would give x = 0.5 at 0.75 s.
    seq.Append(DOLocalMove(o.GetTransform(), {1, 1, 0}, 0.5f).SetEase(Ease::Linear));
    Seconds(0.75);
    EXPECT_EQ(o.GetTransform().LocalPosition().x, 1);
    EXPECT_NEAR(o.GetTransform().LocalPosition().y, 0.5f, 0.04f);
}

TEST_F(SequenceTest, OneEaseShapesTheWholeSequence) {
    float v = 0;
    Sequence seq = NewSequence();
    // The sequence's ease bends the time at which its linear parts are read. Halfway through,
    // InQuad gives 0.25, so v is 2 * 0.25 = 0.5, still inside the first part.
    seq.Append(Linear(v, 1, 0.5f)).Append(Linear(v, 2, 0.5f)).SetEase(Ease::InQuad);
    Frames(30);
    EXPECT_NEAR(v, 2 * EvaluateEase(Ease::InQuad, seq.ElapsedPercentage()), 1e-3);
    Frames(31);
    EXPECT_EQ(v, 2);
}

TEST_F(SequenceTest, AFlightOfJumpAndTurnLandsExactlyEvenWithAnOvershootingEase) {
    SceneObject& stack = Make("stack");
    stack.GetTransform().SetPosition({3, 0, 3});
    SceneObject& coin = Make("coin");
    coin.GetTransform().SetParent(&stack.GetTransform(), true);
    coin.GetTransform().SetLocalEulerAngles({40, 200, 10});
    const Vec3 slot{0, 0.5f, 0};
    int landed = 0;
    Sequence flight = NewSequence();
    flight.Append(DOLocalJump(coin.GetTransform(), slot, 1.0f, 1, 0.4f));
    flight.Join(DOLocalRotate(coin.GetTransform(), {0, 0, 0}, 0.3f));
    // OutBack runs past 1 before it settles, so the timeline is pushed beyond its end while
    // playing. The final pose must still be the exact target, and the completion must be reported
    // once.
    flight.SetEase(Ease::OutBack).OnComplete([&] { ++landed; });
    Seconds(0.5);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(coin.GetTransform().LocalPosition(), slot);
    EXPECT_LT(Angle(coin.GetTransform().LocalRotation(), Quat{1, 0, 0, 0}), 1e-3f);
}

TEST_F(SequenceTest, LoopsReplayThePartsInTheRightOrder) {
    struct Case {
        LoopType type;
        bool (*aroundWrap)(float);  // what the value may be in the frames around the end of the first loop
        float at2p25;
        float end;
    };
    // One loop lasts 2 s. At 2.25 s Restart is 0.25 into a new climb, while Yoyo has come down
    // from 2 to 1.75. After both loops Restart rests at 2 and Yoyo back at 0.
    const Case cases[] = {
        {LoopType::Restart, [](float v) { return v > 1.8f || v < 0.2f; }, 0.25f, 2},
        {LoopType::Yoyo, [](float v) { return v > 1.8f; }, 1.75f, 0},
    };
    for (const Case& c : cases) {
        float v = 0;
        Sequence seq = NewSequence();
        seq.Append(Linear(v, 1, 1.0f)).Append(Linear(v, 2, 1.0f)).SetLoops(2, c.type);
        // Stops at frame 115 so that the next ten, 1.93 to 2.08 s, straddle the wrap at 2 s. A
        // value near 1, where the two parts meet, fails both checks, which exposes parts rewound
        // or replayed in the wrong order.
        Frames(115);
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            EXPECT_TRUE(c.aroundWrap(v)) << "frame " << 116 + i << ": " << v;
        }
        Frames(10);  // 2.25 s
        EXPECT_NEAR(v, c.at2p25, 0.03f);
        Seconds(2);
        EXPECT_EQ(v, c.end);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(SequenceTest, CallbacksRunOnceWhenTheirTimeIsPassed) {
    float v = 0;
    Sequence seq = NewSequence();
    seq.InsertCallback(0, Note("start"));
    // One loop lasts 1 s: "middle" is due at 0.5 s, and the interval moves "end" to 1 s. The waits
    // below add up to about 2.12 s, just past the second loop.
    seq.Append(Linear(v, 1, 0.5f)).AppendCallback(Note("middle")).AppendInterval(0.5f);
    seq.AppendCallback(Note("end")).SetLoops(2);
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    Seconds(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle"}));
    Seconds(1.6);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "end", "start", "middle", "end"}));
}

TEST_F(SequenceTest, PartsBelongToTheSequence) {
    float v = 0;
    Tween part = Linear(v, 1, 1.0f).OnComplete(Note("part complete")).OnKill(Note("part kill"));
    Sequence seq = NewSequence();
    seq.Append(part).OnComplete(Note("seq complete")).OnKill(Note("seq kill"));
    Frames(10);
    part.Kill();  // ignored: a part is controlled through its sequence
    part.Pause();
    EXPECT_TRUE(part.IsActive());
    EXPECT_TRUE(part.IsPlaying());
    seq.Pause();
    EXPECT_FALSE(part.IsPlaying());
    // Completing the sequence carries its part to the end too. The part completes before the
    // sequence does, but its kill callback comes last, after the sequence's own.
    seq.Kill(true);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(part.IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"part complete", "seq complete", "seq kill", "part kill"}));
}

TEST_F(SequenceTest, ATweenJoinsOnlyBeforeItStartsAndASequenceChangesOnlyBeforeItStarts) {
    float a = 0, b = 0;
    Tween running = Linear(a, 1, 1.0f);
    Sequence seq = NewSequence();
    seq.Append(Linear(b, 1, 0.5f));
    Frames(1);
    seq.Append(Linear(b, 5, 0.5f));  // the sequence has started: ignored, the tween plays on its own
    NewSequence().Append(running);   // the tween has started: ignored
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
    Seconds(1.1);
    EXPECT_EQ(a, 1);
    // Both tweens write b. The rejected one starts a frame later than the sequence and so finishes
    // last, leaving 5.
    EXPECT_EQ(b, 5);
}

TEST_F(SequenceTest, NestedSequencesAndRestartRewindTheirPartsBackwards) {
    float v = 0;
    Sequence inner = NewSequence();
    inner.Append(Linear(v, 1, 0.5f)).Append(Linear(v, 2, 0.5f));
    Sequence outer = NewSequence();
    outer.AppendInterval(0.5f).Append(inner).SetAutoKill(false);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Seconds(1.25);
    // 1.25 s less the 0.5 s interval is 0.75 s into inner, halfway through its second part, which
    // goes from 1 to 2.
    EXPECT_NEAR(v, 1.5f, 0.03f);
    Seconds(0.5);
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(outer.IsComplete());
    // Both parts write v, so the rewind has to undo the second (back to 1) before the first (back
    // to 0). In forward order v would be left at 1.
    outer.Restart();
    EXPECT_EQ(v, 0);  // the first part's start, not the second's
    Seconds(0.75);
    EXPECT_NEAR(v, 0.5f, 0.03f);
}

TEST_F(SequenceTest, APartsCallbackMayKillOrRestartItsSequence) {
    float a = 0, b = 0;
    int restarts = 0;
    Sequence seq = NewSequence();
    Tween first = Linear(a, 1, 0.2f);
    first.OnComplete([&] {
        // The first two completions restart the sequence from inside its own step and the third
        // kills it, so b's tween never gets a turn.
        if (++restarts < 3) {
            seq.Restart();
        } else {
            seq.Kill();
        }
    });
    seq.Append(first).Append(Linear(b, 1, 0.2f)).OnKill(Note("seq kill"));
    Seconds(2);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(b, 0);  // never reached
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(log, std::vector<std::string>{"seq kill"});
}

TEST_F(SequenceTest, APartOnADestroyedObjectIsSkippedAndTheRestPlaysOn) {
    SceneObject& doomed = Make();
    float v = 0;
    Sequence seq = NewSequence();
    seq.Append(DOMove(doomed.GetTransform(), {1, 1, 1}, 0.5f)).Join(Linear(v, 1, 0.5f));
    seq.OnComplete(Note("complete"));
    Frames(3);
    // Only the move loses its target. The joined float tween still reaches its end, and the
    // sequence still reports completion.
    Engine::Destroy(doomed);
    Seconds(0.6);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

}  // namespace
