// Counts heap allocations, ours and Detour's, while a crowd walks back and forth: once its agents are
// placed and the crowd is warm, a frame of navigation allocates nothing, re-planning included.
#include <gtest/gtest.h>

#include <DetourAlloc.h>

#include <cstdlib>

#include "NavigationFixture.h"
#include "support/AllocationCounting.h"

namespace {
// Detour takes its memory from its own allocation hooks, counted like operator new.
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    using namespace testing_support::allocation_detail;
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void DetourFree(void* p) {
    std::free(p);
}
}  // namespace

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
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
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
    long allocations = 0;
    {
        testing_support::AllocationScope scope;
        Frames(600);
        allocations = scope.Count();
    }
    EXPECT_GE(shuttle.trips - tripsBefore, 10) << "the agents kept walking and re-planning";
    EXPECT_EQ(allocations, 0);
}

TEST_F(NavigationAllocationTest, PlanningIntoAVectorWithRoomAllocatesNothing) {
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    Floor(20, 20);
    Box("Wall", {0, 1, 0}, {1, 2, 8}, NavMeshArea::NotWalkable);
    Surface();
    const NavigationSystem& nav = *NavigationSystem::TryGet();
    std::vector<Vec3> corners;
    corners.reserve(16);
    long allocations = 0;
    bool planned = true;
    {
        testing_support::AllocationScope scope;
        for (int i = 0; i < 50; ++i)
            planned = nav.CalculatePath("Humanoid", {-5, 0, i * 0.1f}, {5, 0, 0}, corners) && planned;
        allocations = scope.Count();
    }
    EXPECT_TRUE(planned);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace navtest
