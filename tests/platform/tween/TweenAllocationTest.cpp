// Counts heap allocations while frames run, to hold the tween engine to "nothing per frame" once
// its pools are warm, including tweens that are made, restarted and completed every frame.
#include <gtest/gtest.h>

#include "platform/tween/Tween.h"
#include "support/AllocationCounting.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::AllocationScope;
using testing_support::TestWorld;

namespace {

// Every frame: a short flight for one coin, and a pulse restarted. The flight's completion callback
// holds a Ref and the flight's own handle, as the game's callbacks do: more than std::function keeps
// off the heap.
class Busy : public Behaviour {
public:
    std::vector<Transform*> coins;
    Tween pulse;
    int landed = 0;
    int frame = 0;
    void Update() override {
        Transform& coin = *coins[frame % coins.size()];
        Sequence flight = NewSequence();
        flight.Append(DOLocalJump(coin, {0, 0.25f * (frame % 4), 0}, 1.0f, 1, 0.2f));
        flight.Join(DOLocalRotate(coin, {0, 0, 0}, 0.2f));
        flight.OnComplete([this, landing = Ref<Transform>(&coin), flight] {
            if (landing && flight.IsComplete()) ++landed;
        });
        if (frame % 5 == 0) pulse.Restart();
        ++frame;
    }
};

class TweenAllocationTest : public TestWorld {};

TEST_F(TweenAllocationTest, SteadyStateFramesAllocateNothing) {
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizers";
    SceneObject& host = Make("host");
    Busy& busy = host.AddComponent<Busy>();
    for (int i = 0; i < 40; ++i) busy.coins.push_back(&Make("coin", &host.GetTransform()).GetTransform());
    std::vector<Tween> loops;
    for (int i = 0; i < 20; ++i) {
        Transform& t = *busy.coins[i];
        loops.push_back(DOJump(t, {1, 0, static_cast<float>(i)}, 2.0f, 3, 1.5f).SetLoops(-1, LoopType::Yoyo));
    }
    float fill = 0;
    DOFloat(
        host, [&fill] { return fill; }, [&fill](float v) { fill = v; }, 1, 0.7f)
        .SetLoops(-1);
    busy.pulse = DOPunchScale(host.GetTransform(), {0.2f, 0.2f, 0.2f}, 0.3f, 10, 1).SetAutoKill(false);

    Frames(120);  // warm up: pools and engine lists reach their working size
    const int landedBefore = busy.landed;
    {
        const AllocationScope allocations;
        Frames(300);
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_GT(busy.landed, landedBefore + 250);  // the work really happened
    for (const Tween& t : loops) EXPECT_TRUE(t.IsPlaying());
}

// Criminals flying into a car that drives on: a new follow move every few frames, each landing
// callback holding the car.
class Chase : public Behaviour {
public:
    std::vector<Transform*> criminals;
    Transform* car = nullptr;
    int caught = 0;
    int frame = 0;
    void Update() override {
        car->SetPosition({frame * 0.05f, 0, 10});
        car->SetEulerAngles({0, frame * 1.0f, 0});
        if (frame % 3 == 0) {
            Transform& criminal = *criminals[(frame / 3) % criminals.size()];
            criminal.SetPosition({0, 0, 0});
            DOFollow(criminal, Ref<Transform>(car), 0.4f, Vec3{0, 1, -0.5f})
                .SetEase(Ease::InOutQuad)
                .SetDelay(0.1f)
                .OnComplete([this, seat = Ref<Transform>(car)] {
                    if (seat) ++caught;
                });
        }
        ++frame;
    }
};

TEST_F(TweenAllocationTest, FollowMovesOfAMovingTargetAllocateNothingOnceWarm) {
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizers";
    SceneObject& host = Make("host");
    Chase& chase = host.AddComponent<Chase>();
    chase.car = &Make("car").GetTransform();
    for (int i = 0; i < 16; ++i) chase.criminals.push_back(&Make("criminal").GetTransform());

    Frames(120);
    const int caughtBefore = chase.caught;
    {
        const AllocationScope allocations;
        Frames(300);
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_GE(chase.caught, caughtBefore + 95);  // one every three frames
}

}  // namespace
