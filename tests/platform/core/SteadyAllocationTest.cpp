// Subscriptions that come and go and routines started over and over, as the station's customers
// make them all game long, and objects switched on for the first time mid-game, as a pooled effect or
// a car's damaged body is: once the first rounds have made their storage, they allocate nothing.
#include <gtest/gtest.h>

#include "platform/events/Event.h"
#include "platform/routines/Routine.h"
#include "support/AllocationCounting.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::AllocationScope;
using testing_support::kCountsAllocations;
using testing_support::TestWorld;

namespace {

class Host : public Behaviour {
public:
    Event<>* arrived = nullptr;
    int calls = 0;
    int total = 0;
    void On() { ++calls; }
    void Add(int amount) { total += amount; }
    // Leaves the event while it is being raised, as a queue stops listening once its actor arrived.
    void Once() {
        ++calls;
        arrived->Unsubscribe(this, &Host::Once);
    }
};

class SteadyAllocationTest : public TestWorld {
protected:
    Host& a = Make("a").AddComponent<Host>();
    Host& b = Make("b").AddComponent<Host>();
};

TEST_F(SteadyAllocationTest, SubscriptionsThatComeAndGoAllocateNothingOnceWarm) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    Event<> arrived;
    Event<int> changed;
    b.arrived = &arrived;
    auto round = [&] {
        arrived.Subscribe(&a, &Host::On);
        arrived.Subscribe(&b, &Host::Once);
        arrived.Invoke();
        arrived.Invoke();  // b has left
        arrived.Unsubscribe(&a, &Host::On);
        changed.Subscribe(&a, &Host::Add);
        changed.Subscribe(&b, &Host::On);  // takes fewer arguments than the event passes
        changed.Invoke(2);
        changed.UnsubscribeAll(&a);
        changed.Unsubscribe(&b, &Host::On);
    };
    round();
    round();
    long allocations = 0;
    {
        const AllocationScope scope;
        for (int i = 0; i < 50; ++i) round();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(a.calls, 2 * 52);
    EXPECT_EQ(b.calls, 2 * 52) << "once on arrival, once on each change";
    EXPECT_EQ(a.total, 2 * 52);
    EXPECT_FALSE(arrived.HasSubscribers());
    EXPECT_FALSE(changed.HasSubscribers());
}

Routine Pay(Host& host, int notes) {
    for (int i = 0; i < notes; ++i) {
        host.Add(1);
        co_await WaitSeconds{0.05f};
    }
}

Routine Visit(Host& host) {
    co_await Pay(host, 3);  // a nested routine has a frame of its own
    host.On();
}

TEST_F(SteadyAllocationTest, RoutinesStartedOverAndOverReuseTheirFrames) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    auto round = [&] {
        a.StartRoutine(Visit(a));
        a.StartRoutine(Pay(a, 2));
        b.StartRoutine(Visit(b));
        Frames(15);
    };
    round();
    round();
    long allocations = 0;
    {
        const AllocationScope scope;
        for (int i = 0; i < 30; ++i) round();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(a.calls, 32);
    EXPECT_EQ(a.total, 32 * 5);
    EXPECT_EQ(b.total, 32 * 3);
}

class Starter : public Behaviour {
public:
    std::vector<const Starter*>* started = nullptr;
    void Start() override { started->push_back(this); }
};

TEST_F(SteadyAllocationTest, ObjectsSwitchedOnForTheFirstTimeStartWithoutAllocating) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    constexpr int kObjects = 24;
    std::vector<const Starter*> started, expected;
    started.reserve(2 * kObjects);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        SceneObject& o = Make("o");
        o.SetActive(false);
        for (int k = 0; k < 2; ++k) o.AddComponent<Starter>().started = &started;
        objects.push_back(&o);
    }
    // Two objects a frame, the later-made one switched on first: they start in the order made.
    auto round = [&](int i) {
        objects[i + 1]->SetActive(true);
        objects[i]->SetActive(true);
        Frames(1);
    };
    round(0);
    round(2);
    long allocations = 0;
    {
        const AllocationScope scope;
        for (int i = 4; i < kObjects; i += 2) round(i);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    for (SceneObject* o : objects)
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<const Starter*>(c.get())) expected.push_back(s);
    EXPECT_EQ(started, expected);
}

}  // namespace
