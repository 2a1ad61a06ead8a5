/*
 * Checks the order in which component hooks run, then the rules for destruction, scene
 * replacement, time and the systems an engine owns. In the hook tests, Recorder components append
 * a string per hook to the file-wide journal while Make builds objects and Frames advances the
 * engine. Take returns the strings and empties the journal, so each comparison sees only what
 * happened since the one before. The EngineSystems tests at the end create their own Engine
 * instead of using the TestWorld fixture, because they check what is left once its destructor has
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/PresentationSystem.h"
#include "platform/tween/TweenEngine.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Shared by the Recorder instances of all tests in the process, so entries left by one test would
// turn up in the next if SetUp did not clear them.
std::vector<std::string> journal;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id = "r", int priority = 0) : _id(std::move(id)), _priority(priority) {}
    // Lower values come first: a component at -220 gets its hooks ahead of one at -195, and 0
    // comes after both.
    int StartupPriority() const override { return _priority; }
    void Awake() override { journal.push_back(_id + ".Awake"); }
    void OnEnable() override { journal.push_back(_id + ".OnEnable"); }
    void Start() override { journal.push_back(_id + ".Start"); }
    void Update() override { journal.push_back(_id + ".Update"); }
    void OnDisable() override { journal.push_back(_id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(_id + ".OnDestroy"); }

private:
    std::string _id;
    int _priority;
};

class Quiet : public Behaviour {};

class LifecycleTest : public TestWorld {
protected:
    void SetUp() override { journal.clear(); }
    // The exchange hands over the entries and leaves an empty vector behind. Calling it without
    // using the result throws away the hooks of the set-up.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(LifecycleTest, SceneLoadRunsCreationThenStartInPriorityOrder) {
    // Created in scene order 0, -195, -200, -210, -220: hooks must come out sorted by priority.
    Scene& scene = engine.BeginScene("Boot", 0);
    const std::pair<const char*, int> parts[] = {
        {"ordinary", 0}, {"loader", -195}, {"singleton", -200}, {"manager", -210}, {"handler", -220}};
    // These objects join a scene that is still open, so their hooks are held back until
    // FinishSceneLoad. On a running engine AddComponent would call Awake and OnEnable at once.
    for (auto [id, priority] : parts) Make(id).AddComponent<Recorder>(id, priority);
    EXPECT_TRUE(Take().empty()) << "no hook runs while the scene is being built";
    engine.FinishSceneLoad(scene);
    // The two creation hooks go in pairs: handler gets Awake and OnEnable before manager gets its
    // Awake. An OnEnable therefore cannot count on a component of later priority being awake.
    EXPECT_EQ(Take(), (std::vector<std::string>{"handler.Awake", "handler.OnEnable", "manager.Awake",
                                                "manager.OnEnable", "singleton.Awake", "singleton.OnEnable",
                                                "loader.Awake", "loader.OnEnable", "ordinary.Awake",
                                                "ordinary.OnEnable"}));
    Frames(1);
    // Start goes through all five components before the first Update runs, so an Update in this
    // frame can rely on what any Start has set up.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"handler.Start", "manager.Start", "singleton.Start", "loader.Start",
                                        "ordinary.Start", "handler.Update", "manager.Update",
                                        "singleton.Update", "loader.Update", "ordinary.Update"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
    auto& o = Make();
    o.AddComponent<Recorder>("a");
    // No frame has run yet: both hooks were called inside AddComponent.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    auto& parent = Make("parent");
    // The child is made under an inactive parent, so it is inactive through the hierarchy although
    // nobody switched the child itself off.
    parent.SetActive(false);
    auto& child = Make("child", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    Frames(1);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    // Switching the parent on reaches the child and runs its hooks inside SetActive, again without
    // a frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    // No frame has passed since the activation, so there is no Start in between: a component can
    // receive OnDisable without ever having started.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    auto& o = Make();
    // The object is switched off first so that SetEnabled(false) comes before any hook. Added to
    // an active object, the component would already have had its OnEnable.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>("d");
    r.SetEnabled(false);
    o.SetActive(true);
    Frames(1);
    // Awake depends only on the object being active; OnEnable, Start and Update also need the
    // component to be enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"d.Awake"}));
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"d.OnEnable", "d.Start", "d.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& parent = Make("p");
    parent.AddComponent<Recorder>("p");
    auto& child = Make("c", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    Frames(1);
    Take();
    Ref<SceneObject> ref(&parent), childRef(&child);
    Engine::Destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Destroy only marks the objects, so both still get this frame's Update. Then OnDisable runs
    // for the whole subtree before the first OnDestroy, parent ahead of child in each pass.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable",
                                                "p.OnDestroy", "c.OnDestroy"}));
}

// Hands its child to another object when it goes away, as a carrier dropping what it holds would.
class HandOver : public Behaviour {
public:
    Transform* to = nullptr;
    void OnDisable() override {
        // Runs while the carrier's subtree is being torn down, so the child changes parent after
        // the set of objects to destroy is settled. The count check keeps GetChild(0) off an empty
        // list.
        if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0)->SetParent(to);
    }
    // Adds a child to an object that is already going away; the new object must go with it rather
    // than be left with a dead parent.
    void OnDestroy() override { SceneObject::Create("late child", &GetTransform()); }
};

TEST_F(LifecycleTest, HooksThatChangeTheHierarchyDuringADestroyLeaveNothingDangling) {
    auto& keeper = Make("keeper");
    auto& carrier = Make("carrier");
    auto& item = Make("item", &carrier.GetTransform());
    item.AddComponent<Recorder>("item");
    carrier.AddComponent<HandOver>().to = &keeper.GetTransform();
    Ref<SceneObject> itemRef(&item);
    Frames(1);
    Take();
    Engine::Destroy(carrier);
    Frames(1);
    // The item was part of what was destroyed when its hooks ran: it goes, and nobody still lists it.
    EXPECT_FALSE(itemRef);
    // HandOver moved the item under keeper during OnDisable, so a count of 0 shows that the item
    // was also taken off the list of its new parent.
    EXPECT_EQ(keeper.GetTransform().ChildCount(), 0u);
    EXPECT_EQ(engine.FindObject("late child"), nullptr);
    std::vector<Recorder*> all;
    // With true the search includes inactive objects, so a leftover item could not hide by being
    // switched off.
    engine.FindAll<Recorder>(all, true);
    EXPECT_TRUE(all.empty());
    // Despite the change of parent the item gets each closing hook exactly once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"item.Update", "item.OnDisable", "item.OnDestroy"}));
}

TEST_F(LifecycleTest, RefsToDestroyedComponentsReadEmpty) {
    auto& o = Make();
    Ref<Quiet> q(&o.AddComponent<Quiet>());
    // Destroys the component alone: its object stays alive and can still be asked for components
    // afterwards.
    Engine::Destroy(*q);
    Frames(1);
    EXPECT_FALSE(q);
    EXPECT_EQ(o.GetComponent<Quiet>(), nullptr);
}

using RefDeathTest = TestWorld;

TEST_F(RefDeathTest, DereferencingARefToADestroyedTargetAssertsInDebugBuilds) {
    auto& o = Make();
    Ref<Quiet> q(&o.AddComponent<Quiet>());
    Ref<Transform> t(&o.GetTransform());
    EXPECT_EQ(&*q, q.Get()) << "a live target goes through";
    Engine::Destroy(o);
    Frames(1);
    // Get reports a dead target as null in any build, so code that is unsure must use it; the
    // arrow operator is for targets known to be alive.
    EXPECT_EQ(q.Get(), nullptr) << "asking stays legal";
    EXPECT_EQ(t.Get(), nullptr);
    // operator-> only hands out the pointer, so without the check (NDEBUG) this is harmless.
    EXPECT_DEBUG_DEATH((void)q.operator->(), "after its target was destroyed");
    EXPECT_DEBUG_DEATH((void)t.operator->(), "after its target was destroyed");
    // A Ref that never had a target fails with a different message from one whose target died.
    EXPECT_DEBUG_DEATH((void)Ref<Quiet>().operator->(), "empty Ref");
}

TEST_F(LifecycleTest, SceneLoadReplacesSceneButKeepsPersistentObjects) {
    int built = 0;
    // The builder has to open and finish the scene itself. What it creates in between belongs to
    // the new scene.
    engine.SetSceneBuilder([&](Engine& e, int index) {
        Scene& s = e.BeginScene("Scene" + std::to_string(index), index);
        SceneObject::Create("fresh").AddComponent<Recorder>("fresh");
        ++built;
        e.FinishSceneLoad(s);
        return true;
    });
    auto& keeper = Make("keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<SceneObject> keep(&keeper), gone(&Make("gone"));
    // The index travels through the builder into BeginScene: 2 gives the name "Scene2" and is what
    // BuildIndex returns below.
    engine.LoadScene(2);
    Frames(1);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.ActiveScene().BuildIndex(), 2);
    EXPECT_NE(engine.FindObject("fresh"), nullptr);
}

TEST_F(LifecycleTest, FindAllSeesInactiveObjectsAndInterfaces) {
    struct ILoadableLike {
        virtual ~ILoadableLike() = default;
    };
    // The interface is unrelated to Behaviour, so FindAll has to match on the object's dynamic
    // type and return a pointer to its interface part.
    struct Loadable : Behaviour, ILoadableLike {};
    auto& a = Make("a");
    a.AddComponent<Loadable>();
    auto& b = Make("b");
    // Switched off before the component is added, so b's Loadable has not been through Awake, and
    // the search that includes inactive objects must find it all the same.
    b.SetActive(false);
    b.AddComponent<Loadable>();
    std::vector<ILoadableLike*> all, activeOnly;
    engine.FindAll<ILoadableLike>(all, true);
    engine.FindAll<ILoadableLike>(activeOnly, false);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(activeOnly.size(), 1u);
}

TEST_F(LifecycleTest, TimeScaleScalesGameTimeButNotRealTime) {
    Time::SetTimeScale(0.5f);
    Seconds(1.0);
    EXPECT_NEAR(Time::GameTime(), 0.5, 1e-3);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-3);
    Time::SetTimeScale(1);
}

TEST_F(LifecycleTest, LongFrameIsClamped) {
    Time::SetTimeScale(2);
    // Five seconds at scale 2 make 10 s of game time, cut to 1/3 s. Clamping before scaling would
    // give 2/3 instead. The real-time clock still advances by the full 5 s.
    engine.Step(5.0);
    Time::SetTimeScale(1);
    EXPECT_NEAR(Time::DeltaTime(), 1.0 / 3.0, 1e-6) << "the scaled frame time is clamped";
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.0, 1e-6);
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPose) {
    auto& parent = Make("p");
    parent.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    auto& child = Make("c");
    child.GetTransform().SetPosition({1, 0, 1});
    // The second argument keeps the world pose, so the local position is recomputed: the world
    // offset (0, 0, 1) from the parent becomes (-1, 0, 0) in its turned axes.
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    glm::vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.z, 1, 1e-5);
    // Yaw of +90 turns +Z towards +X: the child sits one unit ahead of the parent in world +Z,
    // which is its parent's local -X.
    glm::vec3 local = child.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -1, 1e-5);
    EXPECT_NEAR(local.z, 0, 1e-5);
    parent.GetTransform().SetPosition({2, 0, 0});
    // The parent moved from x = 1 to x = 2 and the child followed by the same step.
    EXPECT_NEAR(child.GetTransform().Position().x, 2, 1e-5);
}

}  // namespace

namespace {
struct OrderLog {
    std::vector<std::string> events;
};
// Passing itself to its base gives the class its own static Get and TryGet, which look the system
// up by type in the current engine.
class FirstSystem final : public platform::EngineSystemOf<FirstSystem> {
public:
    FirstSystem(platform::Engine&, OrderLog& log) : _log(log) {}
    ~FirstSystem() override { _log.events.push_back("first gone"); }
    OrderLog& _log;
};
class SecondSystem final : public platform::EngineSystemOf<SecondSystem> {
public:
    SecondSystem(platform::Engine& e, OrderLog& log) : _engine(e), _log(log) {}
    ~SecondSystem() override {
        // Asked from inside the destructor, so the entry records whether the older system can
        // still be reached at that moment.
        _log.events.push_back(FirstSystem::TryGet() ? "second gone, first still there" : "second gone alone");
    }
    platform::Engine& _engine;
    OrderLog& _log;
};
}  // namespace

TEST(EngineSystems, LookedUpByTypeAndDestroyedNewestFirst) {
    // Declared ahead of the engine because the systems hold a reference to it and write to it from
    // their destructors.
    OrderLog log;
    EXPECT_EQ(FirstSystem::TryGet(), nullptr) << "no engine";
    {
        platform::Engine engine;
        EXPECT_EQ(FirstSystem::TryGet(), nullptr);
        EXPECT_EQ(engine.TryGetSystem<FirstSystem>(), nullptr);
        // AddSystem puts the engine in front of the given arguments, which matches the constructor
        // taking (Engine&, OrderLog&).
        auto& first = engine.AddSystem<FirstSystem>(log);
        engine.AddSystem<SecondSystem>(log);
        EXPECT_EQ(&FirstSystem::Get(), &first);
        EXPECT_EQ(&engine.GetSystem<FirstSystem>(), &first);
    }
    // Newest first lets a system use the ones added before it right up to its own end.
    EXPECT_EQ(log.events, (std::vector<std::string>{"second gone, first still there", "first gone"}));
    EXPECT_EQ(FirstSystem::TryGet(), nullptr) << "gone with its engine";
    // Asking for one that is not there is a programming error, said before the process stops.
    platform::Engine engine;
    EXPECT_DEATH(FirstSystem::Get(), "");  // the log goes to stdout
}

TEST(EngineSystems, ClocksAndTimeScaleDoNotOutliveTheEngine) {
    {
        platform::Engine engine;
        Time::SetTimeScale(0.5f);
        engine.StepFrames(3);
        EXPECT_EQ(Time::FrameCount(), 3u);
    }
    // Read with no engine alive: the static clock functions fall back to their starting values, so
    // a later engine does not inherit the scale of 0.5.
    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::GameTime(), 0.0f);
}

TEST(EngineSystems, EachInstalledEngineHasItsOwnTweensAndPresentation) {
    {
        platform::Engine engine;
        platform::InstallEngineSystems(engine);
        EXPECT_EQ(&PresentationSystem::Get(), engine.TryGetSystem<PresentationSystem>());
        EXPECT_EQ(TweenEngine::Get().Serial(), engine.GetSystem<TweenEngine>().Serial());
    }
    platform::Engine engine;
    // Checked before InstallEngineSystems is called on the new engine, so a non-null result could
    // only come from the old one.
    EXPECT_EQ(TweenEngine::TryGet(), nullptr) << "nothing survives the old engine";
    EXPECT_EQ(PresentationSystem::TryGet(), nullptr);
    platform::InstallEngineSystems(engine);
    EXPECT_NE(TweenEngine::TryGet(), nullptr);
}
