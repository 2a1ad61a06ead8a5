/*
 * Drives the singleton base, the event listeners and the lifecycle components through engine
 * frames and checks what they raise and at which moment. Hooks and events append short strings to
 * a shared journal, which the tests compare with an expected sequence after a step. The scene
 * tests describe their objects in JSON, so component types have to be registered before Build, and
 * Build has to run before Find. Destruction is deferred to the end of a frame, so a frame runs
 * between a Destroy call and the checks on its effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/BaseEventListener.h"
#include "game/foundation/DontDestroyOnLoad.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/IProgressEvents.h"
#include "game/foundation/LifecycleSceneEvents.h"
#include "game/foundation/ProgressEventsListener.h"
#include "game/foundation/Singleton.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "support/TestWorld.h"

using platform::SceneObject;
using testing_support::TestWorld;

namespace {

// Shared so that hooks running at engine teardown never write into a finished test's locals.
using Journal = std::shared_ptr<std::vector<std::string>>;
Journal NewJournal() {
    return std::make_shared<std::vector<std::string>>();
}

// The journal's address and the event's address form the owner and key that identify the
// subscription. The lambda keeps its own copy of the shared pointer, so the vector lives as long
// as the event holds the callback, even after the test has returned.
template <class E>
void Record(E& event, const Journal& journal, std::string entry) {
    event.AddListener(journal.get(), &event, [journal, entry] { journal->push_back(entry); });
}

// ---- Singleton ------------------------------------------------------------------------------

class TestManager : public Singleton<TestManager> {
public:
    // Null means that no live instance is registered, which is how the tests tell an absent
    // manager from a present one.
    static TestManager* Instance() { return InstanceOrNull(); }
};

using SingletonTest = TestWorld;

TEST_F(SingletonTest, ASecondInstanceRemovesItsWholeObjectAndTheFirstStaysRegistered) {
    auto& first = Make("First").AddComponent<TestManager>();
    SceneObject& second = Make("Second");
    // The child shows that the duplicate takes its whole hierarchy with it, and not just the extra
    // component.
    Make("SecondChild", &second.GetTransform());
    second.AddComponent<TestManager>();

    EXPECT_EQ(TestManager::Instance(), &first);
    EXPECT_TRUE(second.IsDestroyRequested()) << "the duplicate goes at the end of the frame";
    Frames(1);
    EXPECT_EQ(engine.FindObject("Second"), nullptr);
    EXPECT_EQ(engine.FindObject("SecondChild"), nullptr);
    EXPECT_NE(engine.FindObject("First"), nullptr);
    EXPECT_EQ(TestManager::Instance(), &first);
}

TEST_F(SingletonTest, AfterTheRegisteredInstanceIsDestroyedTheNextOneRegisters) {
    SceneObject& old = Make("Old");
    old.AddComponent<TestManager>();
    // Destroy only requests the removal; the frame that follows carries it out, so the check for
    // an absent instance has to come after it.
    platform::Engine::Destroy(old);
    Frames(1);
    EXPECT_EQ(TestManager::Instance(), nullptr) << "a destroyed instance counts as absent";

    SceneObject& fresh = Make("Fresh");
    auto& manager = fresh.AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), &manager);
    // No removal request here shows that the old registration did not make the new manager count
    // as a duplicate.
    EXPECT_FALSE(fresh.IsDestroyRequested());
}

// ---- BaseEventListener ----------------------------------------------------------------------

class CountingListener : public BaseEventListener {
public:
    // The method is set in the constructor because the first hooks run inside AddComponent: the
    // AwakeDestroy case must already have subscribed when that call returns.
    CountingListener(EventSubscribeMethod method, Journal journal) : _journal(std::move(journal)) {
        _subscribeMethod = method;
    }
    // One letter per call lets a step be compared as a short string, so a doubled subscription
    // would read "SS".
    void SubscribeToEvents() override { _journal->push_back("S"); }
    void UnsubscribeToEvents() override { _journal->push_back("U"); }

private:
    Journal _journal;
};

using BaseEventListenerTest = TestWorld;

TEST_F(BaseEventListenerTest, SubscribesAndUnsubscribesAtTheHooksItsMethodNames) {
    using M = BaseEventListener::EventSubscribeMethod;
    struct Case {
        M method;
        // What happened at: creation, start, disable, enable, destruction.
        std::vector<std::string> expected;
    };
    // In the EnableDisable row the first "S" comes at creation, because a new component on an
    // active object is enabled at once. The last "U" comes from destruction, since the listener
    // has been enabled again just before. The other two rows ignore disabling and enabling, hence
    // their empty strings.
    const Case cases[] = {
        {M::AwakeDestroy, {"S", "", "", "", "U"}},
        {M::StartDestroy, {"", "S", "", "", "U"}},
        {M::EnableDisable, {"S", "", "U", "S", "U"}},
    };
    for (const Case& c : cases) {
        Journal journal = NewJournal();
        std::vector<std::string> seen;
        // Joins what the hooks wrote since the previous step and empties the journal, so each
        // entry of seen covers one stage only. An empty string means that neither hook ran in that
        // stage.
        auto step = [&] {
            std::string s;
            for (auto& e : *journal) s += e;
            seen.push_back(s);
            journal->clear();
        };
        SceneObject& o = Make();
        auto& listener = o.AddComponent<CountingListener>(c.method, journal);
        step();
        // Start hooks wait for the first frame after creation, which is why StartDestroy has
        // nothing to show in the step before this one.
        Frames(1);
        step();
        listener.SetEnabled(false);
        step();
        listener.SetEnabled(true);
        step();
        platform::Engine::Destroy(o);
        Frames(1);
        step();
        EXPECT_EQ(seen, c.expected) << "method " << static_cast<int>(c.method);
    }
}

// ---- Data-built scenes: GameEvent, GameEventListener, ProgressEventsListener ------------------

// A stand-in for a progress zone: raises whatever the test asks for.
class FakeProgress : public platform::Behaviour, public IProgressEvents {
public:
    // The events are public so that a test can raise a single one, as with zone.complete.Invoke(),
    // without going through RaiseAll.
    platform::Event<> begin, complete;
    platform::Event<float> change, cancel;

    // Owner and key are handed on unchanged, here and in the other subscribe methods, because the
    // matching unsubscribe call finds its entry by the same pair.
    void SubscribeOnProgressBegin(const void* o, const void* k, Callback cb) override {
        begin.Subscribe(o, k, cb);
    }
    void UnsubscribeOnProgressBegin(const void* o, const void* k) override { begin.Unsubscribe(o, k); }
    void SubscribeOnProgressComplete(const void* o, const void* k, Callback cb) override {
        complete.Subscribe(o, k, cb);
    }
    void UnsubscribeOnProgressComplete(const void* o, const void* k) override { complete.Unsubscribe(o, k); }
    void SubscribeOnProgressChange(const void* o, const void* k, ProgressCallback cb) override {
        change.Subscribe(o, k, cb);
    }
    void UnsubscribeOnProgressChange(const void* o, const void* k) override { change.Unsubscribe(o, k); }
    void SubscribeOnProgressCancel(const void* o, const void* k, ProgressCallback cb) override {
        cancel.Subscribe(o, k, cb);
    }
    void UnsubscribeOnProgressCancel(const void* o, const void* k) override { cancel.Unsubscribe(o, k); }

    // Adds up all four events, so a subscription left behind on whichever of them keeps the total
    // above zero.
    size_t Subscribers() const {
        return begin.SubscriberCount() + complete.SubscriberCount() + change.SubscriberCount() +
               cancel.SubscriberCount();
    }
    // One call exercises both the plain events and those that carry a value. The order begin,
    // change, cancel, complete is the one the forwarding test expects in its journal.
    void RaiseAll(float p) {
        begin.Invoke();
        change.Invoke(p);
        cancel.Invoke(p);
        complete.Invoke();
    }
};

class DataSceneTest : public TestWorld {
protected:
    void SetUp() override {
        // Scene data names components by string, so the engine's types, the game's types and the
        // fake must be in the registry before a test calls Build.
        auto& r = platform::TypeRegistry::Instance();
        platform::RegisterEngineTypes(r);
        RegisterFoundationTypes(r);
        r.Component<FakeProgress>("FakeProgress");
        // The asset database is reached through a process-wide instance and outlives a test.
        // Clearing it here and in TearDown keeps an asset such as "CarEntered" from leaking into
        // another test.
        platform::AssetDatabase::Instance().Clear();
    }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    void Build(const std::string& json) {
        std::vector<platform::DataError> errors;
        platform::Scene& scene = engine.BeginScene("Test", 1);
        bool ok = platform::SceneData::BuildSceneFromJson(platform::Json::parse(json), "test.json", errors);
        // The load is finished before the result is checked, so a scene that was begun is also
        // closed when its data has errors.
        engine.FinishSceneLoad(scene);
        ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    }
    // The reference points at the component on the scene object and must not be used once that
    // object is destroyed.
    template <class T>
    T& Find(const char* name) {
        SceneObject* o = engine.FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<T>();
    }
};

TEST_F(DataSceneTest, StartDestroyListenerForwardsNothingBeforeItsStartThenEverythingInOrder) {
    Build(R"({"objects": [
        {"name": "Zone", "components": [{"type": "FakeProgress"}]},
        {"name": "Ring", "components": [{"type": "ProgressEventsListener", "_subscribeMethod": "StartDestroy",
                                         "_progressEventsObject": {"ref": "Zone"}}]}
    ]})");
    auto& zone = Find<FakeProgress>("Zone");
    auto& ring = Find<ProgressEventsListener>("Ring");
    EXPECT_EQ(ring.ProgressEvents(), &zone) << "a scene object reference is seen through its zone component";

    // The recorders hang on the ring's own events, not the zone's, so an entry proves the whole
    // path: zone event, the ring's subscription, the ring's event.
    Journal journal = NewJournal();
    Record(ring.OnProgressBegin, journal, "begin");
    Record(ring.OnProgressComplete, journal, "complete");
    // Record takes callbacks without arguments, so the two events that carry a float are
    // subscribed by hand and write the value into the entry.
    ring.OnProgressChange.AddListener(journal.get(), &ring.OnProgressChange, [journal](float p) {
        journal->push_back("change " + std::to_string(p));
    });
    ring.OnProgressCancel.AddListener(journal.get(), &ring.OnProgressCancel, [journal](float p) {
        journal->push_back("cancel " + std::to_string(p));
    });

    zone.RaiseAll(0.25f);
    EXPECT_TRUE(journal->empty()) << "raised after creation but before the listener's start";

    Frames(1);
    // The second value differs from the first, so an entry kept from the early raise would show:
    // 0.5 is written as "change 0.500000", 0.25 as "change 0.250000".
    zone.RaiseAll(0.5f);
    EXPECT_EQ(*journal, (std::vector<std::string>{"begin", "change " + std::to_string(0.5f),
                                                  "cancel " + std::to_string(0.5f), "complete"}));

    // One subscription per event, and none left once the listener is gone.
    EXPECT_EQ(zone.Subscribers(), 4u);
    platform::Engine::Destroy(ring.GetSceneObject());
    Frames(1);
    EXPECT_EQ(zone.Subscribers(), 0u);
}

// Follows one signal through data alone: the zone's complete event reaches the ring, whose
// OnProgressComplete raises the asset CarEntered; the listener on that asset then runs its
// Response, which deactivates the door. No frame runs before the checks, so the ring's default
// subscribe method must already be in effect after the build.
TEST_F(DataSceneTest, CompletedProgressRaisesAGameEventThatOnlyEnabledListenersAnswer) {
    // The asset is added before Build so that the references to it from both Ring and Listener can
    // be resolved by name.
    platform::AssetDatabase::Instance().Add<GameEvent>("CarEntered");
    Build(R"({"objects": [
        {"name": "Zone", "components": [{"type": "FakeProgress"}]},
        {"name": "Ring", "components": [{"type": "ProgressEventsListener",
            "_progressEventsObject": {"ref": "Zone", "component": "FakeProgress"},
            "OnProgressComplete": [{"target": {"asset": "CarEntered"}, "operation": "Raise"}]}]},
        {"name": "Listener", "components": [{"type": "GameEventListener", "Event": {"asset": "CarEntered"},
            "Response": [{"target": {"ref": "Door"}, "operation": "SetActive", "argument": false}]}]},
        {"name": "Door"}
    ]})");
    auto& zone = Find<FakeProgress>("Zone");
    auto& listener = Find<GameEventListener>("Listener");
    SceneObject* door = engine.FindObject("Door");

    listener.SetEnabled(false);
    zone.complete.Invoke();
    EXPECT_TRUE(door->ActiveSelf()) << "a disabled listener does not respond";

    listener.SetEnabled(true);
    zone.complete.Invoke();
    EXPECT_FALSE(door->ActiveSelf());

    // Re-enabling does not stack subscriptions.
    int responses = 0;
    listener.Response.AddListener(&listener, &responses, [&responses] { ++responses; });
    // If enabling added a subscription without disabling having removed the old one, the single
    // Raise below would run Response twice and the count would be 2.
    listener.SetEnabled(false);
    listener.SetEnabled(true);
    listener.Event->Raise();
    EXPECT_EQ(responses, 1);
    // The callback holds a reference to the local counter, while the event lives on until the
    // engine is torn down, so it has to go before the test returns.
    listener.Response.RemoveListener(&listener, &responses);
}

TEST_F(DataSceneTest, LifecycleComponentsRaiseTheirEventsAtTheirMoments) {
    // The holder starts inactive so that its hooks have not run when Build returns. That leaves
    // time to attach the recorders before the awake event, which would otherwise be missed.
    Build(R"({"objects": [{"name": "Holder", "active": false, "components": [
        {"type": "OnAwakeSceneEvent"}, {"type": "OnStartSceneEvent"}, {"type": "OnEnableSceneEvent"},
        {"type": "OnDisableSceneEvent"}, {"type": "OnDestroySceneEvent"}, {"type": "OnEnableOnDisableSceneEvent"}]}]})");
    SceneObject& holder = *engine.FindObject("Holder");
    Journal journal = NewJournal();
    Record(holder.GetComponent<OnAwakeSceneEvent>()->Event, journal, "awake");
    Record(holder.GetComponent<OnStartSceneEvent>()->Event, journal, "start");
    Record(holder.GetComponent<OnEnableSceneEvent>()->Event, journal, "enable");
    Record(holder.GetComponent<OnDisableSceneEvent>()->Event, journal, "disable");
    Record(holder.GetComponent<OnDestroySceneEvent>()->Event, journal, "destroy");
    Record(holder.GetComponent<OnEnableOnDisableSceneEvent>()->EnableEvent, journal, "pair enable");
    Record(holder.GetComponent<OnEnableOnDisableSceneEvent>()->DisableEvent, journal, "pair disable");
    // Returns the entries so far and leaves the journal empty, so each check sees only what its
    // own step caused.
    auto take = [&] { return std::exchange(*journal, {}); };
    using List = std::vector<std::string>;

    holder.SetActive(true);
    // Activation runs the awake and enable hooks inside the SetActive call, while start has to
    // wait for the next frame.
    EXPECT_EQ(take(), (List{"awake", "enable", "pair enable"}));
    Frames(1);
    EXPECT_EQ(take(), (List{"start"}));
    holder.SetActive(false);
    EXPECT_EQ(take(), (List{"disable", "pair disable"}));
    holder.SetActive(true);
    EXPECT_EQ(take(), (List{"enable", "pair enable"})) << "creation and start happen once";
    Frames(1);
    EXPECT_TRUE(take().empty());
    platform::Engine::Destroy(holder);
    Frames(1);
    List last = take();
    std::sort(last.begin(), last.end());  // the engine decides how disable and destroy hooks interleave
    // Sorting makes the expected list alphabetical. It still has exactly three entries, so a hook
    // that ran twice would fail the check.
    EXPECT_EQ(last, (List{"destroy", "disable", "pair disable"}));
}

TEST_F(DataSceneTest, DontDestroyOnLoadKeepsItsObjectAndChildrenAcrossASceneLoad) {
    // The builder adds nothing and reports success, so whatever is found after the load has come
    // over from the first scene.
    engine.SetSceneBuilder([](platform::Engine&, int) { return true; });
    Build(R"({"objects": [
        {"name": "SaveSystem", "components": [{"type": "DontDestroyOnLoad"}], "children": [{"name": "SaveManager"}]},
        {"name": "Loader"}
    ]})");
    engine.LoadScene(2);
    Frames(1);
    EXPECT_EQ(engine.FindObject("Loader"), nullptr);
    ASSERT_NE(engine.FindObject("SaveSystem"), nullptr);
    EXPECT_TRUE(engine.FindObject("SaveSystem")->SurvivesSceneLoads());
    // The child is looked up through its parent's transform, which shows that the link between
    // them survived as well as the object.
    EXPECT_NE(engine.FindObject("SaveSystem")->GetTransform().Find("SaveManager"), nullptr);
}

}  // namespace
