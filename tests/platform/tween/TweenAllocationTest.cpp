// Counts heap allocations while frames run, to hold the tween engine to "nothing per frame" once
// its pools are warm, including tweens that are made, restarted and completed every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The sanitizers bring their own allocator; replacing operator new beside it mismatches the pairs.
#if defined(SS_SANITIZED)
#define SS_COUNTS_ALLOCATIONS 0
#else
#define SS_COUNTS_ALLOCATIONS 1

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// GCC sees the free() of memory it believes came from new and warns, though this new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}
#endif

using namespace platform;
using testing_support::TestWorld;

namespace {

// Every frame: a short flight for one coin (with a completion callback), and a pulse restarted.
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
        flight.Join(DOLocalRotate(coin, {0, 0, 0}, 0.2f)).OnComplete([this] { ++landed; });
        if (frame % 5 == 0) pulse.Restart();
        ++frame;
    }
};

class TweenAllocationTest : public TestWorld {};

TEST_F(TweenAllocationTest, SteadyStateFramesAllocateNothing) {
    if (!SS_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizers";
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
    allocations = 0;
    counting = true;
    Frames(300);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(busy.landed, landedBefore + 250);  // the work really happened
    for (const Tween& t : loops) EXPECT_TRUE(t.IsPlaying());
}

}  // namespace
