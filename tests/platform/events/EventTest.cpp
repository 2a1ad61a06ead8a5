/*
 * Checks which handlers an Event calls, in what order, and what happens when subscriptions change
 * or their owner dies. Listener records the values it receives, while the last test uses a
 * Behaviour, whose destruction the engine carries out at the end of a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/events/Event.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};

TEST(EventTest, CallsInSubscriptionOrderAndRemovesOneMatch) {
    Event<int> e;
    Listener a, b;
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Subscribe(&a, &Listener::On);  // twice: called twice
    e.Subscribe(&a, &Listener::Other);
    e.Invoke(1);
    EXPECT_EQ(a.got, (std::vector<int>{1, 1, -1}));
    EXPECT_EQ(b.got, (std::vector<int>{1}));
    e.Unsubscribe(&a, &Listener::On);
    e.Invoke(2);
    EXPECT_EQ(a.got, (std::vector<int>{1, 1, -1, 2, -2}));
    e.Unsubscribe(&b, &Listener::Other);  // not subscribed: nothing happens
    // Four were subscribed and one On of a was removed; the failed removal leaves the count at 3.
    EXPECT_EQ(e.SubscriberCount(), 3u);
}

TEST(EventTest, ChangesDuringARaiseTakeEffectNextTime) {
    Event<> e;
    int late = 0, first = 0;
    Listener dummy;
    e.Subscribe(&dummy, &dummy, [&] {
        ++first;
        // Added during the first raise, so late stays 0 until the second, when the first handler
        // is already gone.
        e.Subscribe(&late, &late, [&] { ++late; });
        e.Unsubscribe(&dummy, &dummy);
    });
    e.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

class Handler : public Behaviour {
public:
    int calls = 0;
    void On() { ++calls; }
};

class EventOwnerTest : public TestWorld {};

TEST_F(EventOwnerTest, SubscriptionOfADestroyedOwnerIsSkipped) {
    Event<> e;
    auto& h = Make().AddComponent<Handler>();
    e.Subscribe(&h, &Handler::On);
    e.Invoke();
    EXPECT_EQ(h.calls, 1);
    Engine::Destroy(h.GetSceneObject());
    Frames(1);
    e.Invoke();  // would touch freed memory if not skipped (the sanitizer build checks)
    SUCCEED();
}

}  // namespace
