// Counts heap allocations, ours and Detour's, while a crowd walks back and forth: once its agents are
// placed and the crowd is warm, a frame of navigation allocates nothing, re-planning included.
#include <gtest/gtest.h>

#include <DetourAlloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "NavigationFixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* CountedDetourAlloc(size_t size, dtAllocHint) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void DetourFree(void* p) {
    std::free(p);
}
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

namespace navtest {
namespace {

// Sends every agent that has arrived to the other end of the floor.
class Shuttle : public Behaviour {
public:
    std::vector<NavMeshAgent*> agents;
    int trips = 0;
    void Update() override {
        for (NavMeshAgent* a : agents) {
            if (a->PathPending() || a->RemainingDistance() > a->StoppingDistance() + 0.05f) continue;
            const Vec3 p = a->GetTransform().Position();
            a->SetDestination({p.x < 0 ? 8.0f : -8.0f, 0, -p.z});
            ++trips;
        }
    }
};

class NavigationAllocationTest : public NavigationWorld {
protected:
    NavigationAllocationTest() { dtAllocSetCustom(CountedDetourAlloc, DetourFree); }
    ~NavigationAllocationTest() override { dtAllocSetCustom(nullptr, nullptr); }
};

TEST_F(NavigationAllocationTest, SteadyFramesAllocateNothing) {
    if (!SS_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under the sanitizers";
    Floor(20, 20);
    for (int i = 0; i < 4; ++i)
        Box("Pillar", {-6.0f + 4 * i, 1, (i % 2) ? 2.0f : -2.0f}, {1, 2, 1}, NavMeshArea::NotWalkable);
    Surface();
    auto& shuttle = Make("Shuttle").AddComponent<Shuttle>();
    for (int i = 0; i < 20; ++i) {
        NavMeshAgent& a = Agent("Agent", {(i % 2) ? 8.0f : -8.0f, 0, -8.0f + i * 0.8f});
        a.SetStoppingDistance(0.3f);
        shuttle.agents.push_back(&a);
    }
    Frames(120);
    const int tripsBefore = shuttle.trips;
    counting = true;
    allocations = 0;
    Frames(600);
    counting = false;
    EXPECT_GE(shuttle.trips - tripsBefore, 10) << "the agents kept walking and re-planning";
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace navtest
