// The tutorial on scene snippets: steps run their targets in order and the manager moves on; the saved
// index (a player who quits mid-step plays that step again); each kind of target completing only while
// active; the pointers switching targets, the world arrow's far and close looks, the ground strip and
// the overlay arrow with their bobbing.
#include <string>
#include <vector>

#include "game/persistence/SaveManager.h"
#include "game/station/StationScene.h"
#include "game/station/StationTestSupport.h"
#include "game/tutorial/TutorialManager.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "support/LogCapture.h"

namespace {

using platform::Vec3;
using testing_support::LogCapture;

// The manager with both pointers (the world arrow with the ground strip as its companion, the overlay
// arrow), an officer, and the steps and targets the test adds.
std::string TutorialObjects(const std::string& steps, const std::string& targets, bool beginAtStart = true) {
    // `steps` is a complete JSON array, while `targets` is a run of objects pasted at the end,
    // each with its own trailing comma; Build trims the last one. With beginAtStart false the
    // start event has an empty list, so a test can attach listeners or act on the scene first and
    // then call BeginNextStep itself.
    return R"(
        {"name": "Officer", "position": [0, 0, 0]},
        {"name": "Tutorial", "components": [
            {"type": "TutorialManager", "_saveSystemKey": "tutorial",
             "_worldspacePointer": {"ref": "World", "component": "TutorialPointerWorldspace"},
             "_uiPointer": {"ref": "Canvas/Pointer", "component": "TutorialPointerUIElement"},
             "_steps": )" +
           steps + R"(},
            {"type": "OnStartSceneEvent", "Event": )" +
           (beginAtStart ? R"([{"target": {"ref": "Tutorial", "component": "TutorialManager"},
                               "operation": "BeginNextStep"}])"
                         : "[]") +
           R"(}]},
        {"name": "World", "components": [{"type": "TutorialPointerWorldspace", "_followTransform": {"ref": "Officer"},
            "_animatedPointerTransform": {"ref": "World/Arrow"},
            "_companions": [{"ref": "Path", "component": "TutorialPointerPath"}]}],
         "children": [{"name": "Arrow", "active": false}]},
        {"name": "Path", "components": [{"type": "TutorialPointerPath", "_followTransform": {"ref": "Officer"},
            "_pathTransform": {"ref": "Path/Strip"}, "_meshTransform": {"ref": "Path/Strip/Mesh"},
            "_pathMaterial": {"ref": "Path/Strip/Mesh", "component": "MeshRenderer"}}],
         "children": [{"name": "Strip", "active": false, "children": [
            {"name": "Mesh", "position": [0, 0, 0.5], "scale": [0.5, 0.01, 1], "components": [{"type": "MeshRenderer"}]}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]},
                                          {"type": "RectTransform"}],
         "children": [
            {"name": "Pointer", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [0, 0]},
                {"type": "TutorialPointerUIElement", "_animatedPointerTransform": {"ref": "Canvas/Pointer/Arrow"},
                 "_arrowMoveDistance": 20, "_arrowMoveDuration": 0.5}],
             "children": [{"name": "Arrow", "active": false, "components": [{"type": "RectTransform"}]}]},
            {"name": "ButtonA", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 300]},
                {"type": "Button"}]},
            {"name": "ButtonB", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
            {"name": "ButtonC", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},)" +
           targets;
}

std::string ButtonTarget(const std::string& name, const std::string& button) {
    // `button` is a name under Canvas, used twice: as the place to point at and as the button
    // whose click completes the target. The offset puts the pointer 120 below the button's centre.
    // The text ends in a comma so that pieces can be joined with +.
    return R"({"name": ")" + name + R"(", "components": [{"type": "TutorialTargetButtonClick",
        "_target": {"ref": "Canvas/)" +
           button + R"("}, "_button": {"ref": "Canvas/)" + button +
           R"(", "component": "Button"}, "PointerPositionOffset": [0, -120, 0]}]},)";
}

std::string Step(const std::string& name, const std::vector<std::string>& targets, bool beginNext = true) {
    // The targets keep the order given, which is the order the step runs them in: {"A", "B"}
    // becomes [{"ref": "A"}, {"ref": "B"}]. The names must match objects that are in the same
    // scene text.
    std::string list;
    for (const std::string& t : targets)
        list += (list.empty() ? "" : ", ") + std::string(R"({"ref": ")") + t + R"("})";
    return R"({"name": ")" + name + R"(", "components": [{"type": "TutorialStep", "_targets": [)" + list +
           R"(], "_beginNextOnComplete": )" + (beginNext ? "true" : "false") + "}]},";
}

// The order here sets the indexes: First is 0 and Second is 1, wherever their objects stand in the
// scene text. A scene using this list needs both names, each with a TutorialStep.
const char* kTwoSteps =
    R"([{"ref": "First", "component": "TutorialStep"}, {"ref": "Second", "component": "TutorialStep"}])";

// Fixture that assembles a scene from the text pieces above and reaches its objects by name. The
// accessors look their object up on each call and keep no pointer, so they still work after a test
// has destroyed the scene and built it again. They dereference the result, so Build has to come
// first.
class TutorialTest : public station_test::StationWorld {
protected:
    void Build(const std::string& objects) {
        std::string text = objects;
        // Each piece ends in a comma, and JSON allows none after the last element, so trailing
        // commas, spaces and line breaks are cut off before the scene is parsed.
        while (!text.empty() && (text.back() == ',' || text.back() == ' ' || text.back() == '\n'))
            text.pop_back();
        BuildScene(text);
        // One frame lets the scene start, including the start event that begins the first step
        // when it is configured.
        Frames(1);
    }
    // Two steps: First with the button targets A then B, Second with C (which begins no next step).
    void BuildButtonSteps() {
        // The start event is left on, so the step the saved index selects is already running when
        // this returns. Listeners attached afterwards miss its beginning, and a saved index has to
        // be loaded beforehand.
        Build(TutorialObjects(kTwoSteps, ButtonTarget("A", "ButtonA") + ButtonTarget("B", "ButtonB") +
                                             ButtonTarget("C", "ButtonC") + Step("First", {"A", "B"}) +
                                             Step("Second", {"C"}, false)));
    }
    TutorialManager& Manager() { return *TutorialManager::Instance(); }
    template <class T = TutorialTargetBase>
    T& Target(const std::string& name) {
        return *On<T>(name);
    }
    platform::Button& ButtonNamed(const std::string& name) { return *On<platform::Button>("Canvas/" + name); }
    TutorialPointerWorldspace& World() { return *On<TutorialPointerWorldspace>("World"); }
    TutorialPointerPath& Path() { return *On<TutorialPointerPath>("Path"); }
    TutorialPointerUIElement& Overlay() { return *On<TutorialPointerUIElement>("Canvas/Pointer"); }
    // The order of step events as text, such as "begin Second". Its address also serves as a
    // listener key in Record.
    std::vector<std::string> events;
    void Record(TutorialManager& m) {
        // The two listeners are given different keys, &events and &events + 1. The second is one
        // past the object, which may be formed as an address but not read through. Each handler
        // writes to this fixture, so the manager must not raise events after the fixture is gone.
        m.OnTutorialStepBegin.AddListener(this, &events, [this](TutorialStep* s) {
            events.push_back("begin " + s->GetSceneObject().Name());
        });
        m.OnTutorialStepComplete.AddListener(this, &events + 1, [this](TutorialStep* s) {
            events.push_back("complete " + s->GetSceneObject().Name());
        });
    }
};

TEST_F(TutorialTest, AStepPointsAtItsTargetsInTurnAndItsCompletionBeginsTheNextStepInTheSameCall) {
    BuildButtonSteps();
    // Attached after First has begun, which is why the events expected below start with "complete
    // First" and hold no "begin First".
    Record(Manager());
    ASSERT_EQ(Manager().CurrentStep(), On<TutorialStep>("First")) << "the scene's start event began it";
    EXPECT_TRUE(Target("A").IsActive());
    EXPECT_EQ(Overlay().Target(), &Target<TutorialTargetUIElement>("A"));

    ButtonNamed("ButtonB").Click();  // B is not active yet: nothing happens
    EXPECT_TRUE(Target("A").IsActive());
    // The index is checked beside A's state, since a click on B that was counted early would show
    // as 1 here.
    EXPECT_EQ(On<TutorialStep>("First")->TargetIndex(), 0);

    ButtonNamed("ButtonA").Click();
    EXPECT_FALSE(Target("A").IsActive());
    EXPECT_TRUE(Target("B").IsActive());
    EXPECT_EQ(Overlay().Target(), &Target<TutorialTargetUIElement>("B"));

    ButtonNamed("ButtonB").Click();
    // Completion is reported before the next step begins, and both happen inside Click, as no
    // frame is run in between.
    EXPECT_EQ(events, (std::vector<std::string>{"complete First", "begin Second"}));
    EXPECT_EQ(Manager().CurrentIndex(), 1);
    EXPECT_FALSE(Target("B").IsActive());
    EXPECT_TRUE(Target("C").IsActive());

    // A target passed already completing again does not move the new step on.
    ButtonNamed("ButtonA").Click();
    // Completes the target directly as well, so that both ways in are covered: the click on its
    // button and the call itself.
    Target("A").Complete();
    EXPECT_TRUE(Target("C").IsActive());
    EXPECT_EQ(Manager().CurrentIndex(), 1);

    // The last step begins nothing further: the manager is idle, the pointers clear, the tutorial done.
    ButtonNamed("ButtonC").Click();
    EXPECT_EQ(events.back(), "complete Second");
    EXPECT_TRUE(Manager().IsFinished());
    EXPECT_FALSE(Overlay().HasTarget());
    EXPECT_FALSE(Target("C").IsActive());
    // Asking for a step after the last one has to leave everything as it is: no current step and
    // no pointer target.
    Manager().BeginNextStep();
    EXPECT_FALSE(Manager().CurrentStep());
    EXPECT_FALSE(Overlay().HasTarget());
}

// One saved document and what the start makes of it. The scene has two steps, so indexes 0 and 1
// name a step and 2 means that both are done.
struct SavedIndexCase {
    const char* name;
    const char* saved;      // the "tutorial" entry of the save, or none
    int index;              // what the manager reads
    const char* activeOne;  // the target pointed at after the start, or none
    int warnings;
};

class SavedTutorialIndex : public TutorialTest, public ::testing::WithParamInterface<SavedIndexCase> {};

TEST_P(SavedTutorialIndex, PicksTheStepToBeginAtStart) {
    const SavedIndexCase& c = GetParam();
    // Loaded before the scene is built, because the manager takes its index from the save at
    // start. An entry is wrapped into a whole document, {"tutorial": {"currentIndex": 1}} for
    // example; a null entry gives {}, the save of a new game.
    SaveSystem::Internal::InternalSaveHandler::LoadFromText(
        c.saved ? std::string(R"({"tutorial": )") + c.saved + "}" : std::string("{}"));
    // Created before the build so that a warning given while the scene starts is captured.
    LogCapture log;
    BuildButtonSteps();
    EXPECT_EQ(Manager().CurrentIndex(), c.index);
    // Every target is checked, so the case fails if a second one is active too. The null test
    // comes first in the condition, as a std::string must not be made from a null pointer.
    for (const char* t : {"A", "B", "C"})
        EXPECT_EQ(Target(t).IsActive(), c.activeOne && std::string(c.activeOne) == t) << t;
    EXPECT_EQ(log.Warnings("tutorial index"), c.warnings);
}

// SecondStep points at C because that is the second step's only target. An index past the end is
// kept as it was read, 7 staying 7, and counts as finished without a warning. A negative one is
// replaced by 0 with one warning, and the tutorial starts from A.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedTutorialIndex,
    ::testing::Values(SavedIndexCase{"NewGame", nullptr, 0, "A", 0},
                      SavedIndexCase{"SecondStep", R"({"currentIndex": 1})", 1, "C", 0},
                      SavedIndexCase{"Finished", R"({"currentIndex": 2})", 2, nullptr, 0},
                      SavedIndexCase{"PastTheEnd", R"({"currentIndex": 7})", 7, nullptr, 0},
                      SavedIndexCase{"Negative", R"({"currentIndex": -3})", 0, "A", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, APlayerWhoQuitsMidStepPlaysThatStepAgainFromItsFirstTarget) {
    BuildButtonSteps();
    ButtonNamed("ButtonA").Click();  // half of the first step
    Manager().UploadData();          // what every save does
    // The save holds the step's index alone. That A is already done is not written, so the value
    // is still 0.
    EXPECT_EQ(SaveManager::Download<SaveJson::Json>("tutorial"),
              SaveJson::Json::parse(R"({"currentIndex": 0})"));

    // The next launch reads the same document.
    const std::string saved =
        SaveJson::Json{{"tutorial", SaveManager::Download<SaveJson::Json>("tutorial")}}.dump();
    // The first scene has to be gone before the same names are built again; otherwise two managers
    // and two sets of buttons would stand side by side. The saved text was copied out beforehand.
    for (platform::SceneObject* root : engine.ActiveScene().Roots()) engine.DestroyImmediate(*root);
    SaveSystem::Internal::InternalSaveHandler::LoadFromText(saved);
    BuildButtonSteps();
    EXPECT_EQ(Manager().CurrentIndex(), 0);
    EXPECT_TRUE(Target("A").IsActive()) << "the unfinished step begins again at its first target";
    ButtonNamed("ButtonA").Click();
    ButtonNamed("ButtonB").Click();
    Manager().UploadData();
    // Both targets of First are done, so the index has moved to 1 before Second's own target is
    // touched.
    EXPECT_EQ(SaveManager::Download<SaveJson::Json>("tutorial")["currentIndex"], 1);
}

// ---- Targets ------------------------------------------------------------------------------------

TEST_F(TutorialTest, AShieldTargetCountsOnlyShieldsOfItsStateLandingWhileActive) {
    // The step is not begun at start, so that a shield can land beforehand and the listeners are
    // in place when the target becomes active.
    Build(TutorialObjects(R"([{"ref": "Step", "component": "TutorialStep"}])",
                          R"(
        {"name": "Stack", "components": [{"type": "ShieldObjectStack"}]},
        {"name": "Take", "components": [{"type": "TutorialTarget_PickBrokenShield",
            "_playShieldStack": {"ref": "Stack", "component": "ShieldObjectStack"}, "_collectAmount": 3}]},)" +
                              Step("Step", {"Take"}),
                          false));
    // The reference is used for the listeners and the count; the target itself is begun through
    // the manager, as part of its step.
    auto& take = Target<TutorialTarget_PickBrokenShield>("Take");
    auto& stack = *On<ShieldObjectStack>("Stack");
    int completions = 0, activations = 0;
    // The addresses of the two counters serve as distinct keys for the two listeners.
    take.Completed.AddListener(this, &completions, [&] { ++completions; });
    take.Activated.AddListener(this, &activations, [&] { ++activations; });
    // The state is set before the shield is handed over, because the target judges the shield by
    // it. The second that follows covers the flight, since it is the landing that counts.
    auto land = [&](ShieldObject::ShieldState state) {
        ShieldObject* shield = ShieldObjectPool::GetPool()->GetObject();
        shield->SetState(state);
        stack.ReceiveObject(shield);
        Seconds(1);  // it flies in and lands
    };
    land(ShieldObject::ShieldState::Broken);  // before the step: not counted
    Manager().BeginNextStep();
    EXPECT_EQ(activations, 1) << "a shield target reports its start";
    land(ShieldObject::ShieldState::Broken);
    land(ShieldObject::ShieldState::Restored);
    land(ShieldObject::ShieldState::Broken);
    EXPECT_EQ(completions, 0);
    // Four shields have landed by now, but the first came before the step and the third was
    // Restored, which leaves 2 of the 3 needed.
    EXPECT_EQ(take.CurrentCount(), 2);
    land(ShieldObject::ShieldState::Broken);
    EXPECT_EQ(completions, 1) << "the third broken shield";
    EXPECT_TRUE(Manager().IsFinished());
}

TEST_F(TutorialTest, ATriggerTargetCompletesOnAnEntryWhileActiveAndReportsNoStart) {
    // The zone is a cube of side 2 around x = 10, and the walker starts well outside it at z = 30.
    // Its tag is the one the trigger asks for, so moving it in counts as an entry.
    Build(TutorialObjects(R"([{"ref": "Step", "component": "TutorialStep"}])", R"(
        {"name": "Zone", "position": [10, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}]},
        {"name": "Walker", "tag": "Player", "position": [0, 0, 30], "components": [{"type": "SphereCollider", "radius": 0.3}]},
        {"name": "Enter", "components": [{"type": "TutorialTargetEnterTrigger", "_target": {"ref": "Zone"},
            "_trigger": {"ref": "Zone", "component": "SimpleTrigger"}}]},)" + Step("Step", {"Enter"}),
                          false));
    auto& enter = Target("Enter");
    int completions = 0, activations = 0;
    enter.Completed.AddListener(this, &completions, [&] { ++completions; });
    enter.Activated.AddListener(this, &activations, [&] { ++activations; });
    Put("Walker", Vec3(10, 0, 0), 2);
    // The walker has to leave again. If it stayed inside, the move after the step begins would be
    // no new entry and the target would not complete.
    Put("Walker", Vec3(0, 0, 30), 2);
    EXPECT_EQ(completions, 0) << "not active yet";
    Manager().BeginNextStep();
    // The position is that of the zone given as _target. The target's own object has no position
    // in the data, so it could not have supplied the 10.
    EXPECT_EQ(enter.Position(), Vec3(10, 0, 0));
    Put("Walker", Vec3(10, 0, 0), 2);
    EXPECT_EQ(completions, 1);
    // The target was activated and completed, yet Activated was not raised, unlike the shield
    // target, which reports 1.
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(Manager().IsFinished());
}

TEST_F(TutorialTest, ACarTargetCompletesOnTheNextEntryOrExitOfTheDriver) {
    // Both targets watch the same car. GetIn leaves _enter out and so waits for an entry, the
    // default, while GetOut sets it to false and waits for an exit.
    Build(TutorialObjects(
        R"([{"ref": "In", "component": "TutorialStep"}, {"ref": "Out", "component": "TutorialStep"}])", R"(
        {"name": "Car", "components": [{"type": "Car"}]},
        {"name": "GetIn", "components": [{"type": "TutorialTarget_ProgressTrigger", "_car": {"ref": "Car", "component": "Car"}}]},
        {"name": "GetOut", "components": [{"type": "TutorialTarget_ProgressTrigger", "_car": {"ref": "Car", "component": "Car"},
            "_enter": false}]},)" + Step("In", {"GetIn"}) + Step("Out", {"GetOut"}),
        false));
    Car& car = *On<Car>("Car");
    car.OnDriverEnter.Invoke();  // an entry before the target is active does not count
    Manager().BeginNextStep();
    EXPECT_EQ(Manager().CurrentIndex(), 0);
    // The exit comes while GetIn is the active target, so it must neither complete that one nor be
    // remembered for GetOut.
    car.OnDriverExit.Invoke();
    EXPECT_EQ(Manager().CurrentIndex(), 0) << "getting out is not getting in";
    car.OnDriverEnter.Invoke();
    EXPECT_EQ(Manager().CurrentIndex(), 1);
    // The reverse case: a second entry while GetOut is waiting leaves the index at 1.
    car.OnDriverEnter.Invoke();
    EXPECT_EQ(Manager().CurrentIndex(), 1);
    car.OnDriverExit.Invoke();
    EXPECT_TRUE(Manager().IsFinished());
}

// Adds to the tutorial scene the pools, managers, road surface and single spawn point used with
// the enemy car spawner. Building it spawns no car; a test that needs one calls SpawnEnemies
// itself, so the same scene serves both the empty case and the chase.
class DestroyCarTargetTest : public TutorialTest {
protected:
    void BuildWithSpawner() {
        // The step is not begun at start, because the target picks its car when it becomes active
        // and a test first has to decide whether there is one.
        Build(TutorialObjects(R"([{"ref": "Step", "component": "TutorialStep"}])", station_test::Floor() + R"(
            {"name": "MoneyPool", "components": [
                {"type": "Demo_MoneyObjectPool", "_pooledObject": {"prefab": "prefabs/MoneyNote.json"}, "_startSize": 2}]},
            {"name": "Playables", "components": [{"type": "PlayableManager", "_objectPoolDatabase": {"asset": "PlayableDatabase"}}]},
            {"name": "CarSurface", "components": [{"type": "NavMeshSurface", "agentTypeName": "Car"}]},
            {"name": "CriminalPool", "components": [
                {"type": "EnemyResourcePool", "_pooledObject": {"prefab": "prefabs/Criminal.json"}, "_startSize": 4}]},
            {"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
                "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": "prisoners", "_maxLevel": 3}]},
            {"name": "S0", "position": [-10, 0, 10], "components": [{"type": "CarPoint"}]},
            {"name": "Spawner", "components": [{"type": "EnemyCarSpawner",
                "_enemyCarTemplate": {"prefab": "prefabs/EnemyCar.json"}, "_spawnPoints": [{"ref": "S0"}]}]},
            {"name": "Ram", "components": [{"type": "TutorialTarget_DestroyCar"}]},)" + Step("Step", {"Ram"}),
                              false));
    }
};

TEST_F(DestroyCarTargetTest, WithNoEnemyCarTheTargetIsDoneAtOnceAfterReportingItsStart) {
    BuildWithSpawner();
    // Attached before the step begins, so here "begin Step" is part of the record.
    Record(Manager());
    int activations = 0;
    Target("Ram").Activated.AddListener(this, &activations, [&] { ++activations; });
    Manager().BeginNextStep();
    EXPECT_EQ(activations, 1);
    // The target completes while it is still being activated, in the middle of the step's
    // beginning. The order matters: a listener must not hear that a step is complete before
    // hearing that it began.
    EXPECT_EQ(events, (std::vector<std::string>{"begin Step", "complete Step"})) << "begun before completed";
    EXPECT_TRUE(Manager().IsFinished());
    // The pointer must not be left holding a target that was over before the step had finished
    // beginning.
    EXPECT_FALSE(World().HasTarget());
}

TEST_F(DestroyCarTargetTest, ThePointerFollowsTheChosenCarUntilItDies) {
    BuildWithSpawner();
    // The car has to exist before the step begins; with none the target would be done at once, as
    // in the test above. The frame after it lets the new car start.
    EnemyCarSpawner::Instance()->SpawnEnemies({1});
    Frames(1);
    Manager().BeginNextStep();
    auto& ram = Target<TutorialTarget_DestroyCar>("Ram");
    EnemyCar* car = ram.ChosenCar();
    ASSERT_TRUE(car);
    EXPECT_EQ(World().Target(), &ram);
    car->GetTransform().SetPosition(Vec3(4, 0, 20));
    // No frame runs between the move and this check, so the position is read from the car when
    // asked for and not stored at activation.
    EXPECT_EQ(ram.Position(), Vec3(4, 0, 20)) << "a moving target is followed";
    Frames(1);
    EXPECT_FALSE(Manager().IsFinished());
    // The death completes target, step and tutorial within this call.
    car->Die();
    EXPECT_TRUE(Manager().IsFinished());
}

// ---- Pointers -----------------------------------------------------------------------------------

class PointerTest : public TutorialTest {
protected:
    // World targets at P (0, 0, 10) and Q (-8, 0, 0), close below 5 (the default), on one step each.
    void BuildWorldSteps() {
        // Both targets use the same car: P completes when the driver gets in and Q when he gets
        // out. A test can therefore move from one to the other with a single event, without moving
        // anything in the scene.
        Build(TutorialObjects(kTwoSteps,
                              R"(
            {"name": "P", "position": [0, 0, 10], "components": [{"type": "TutorialTarget_ProgressTrigger",
                "_car": {"ref": "Car", "component": "Car"}}]},
            {"name": "Q", "position": [-8, 0, 0], "components": [{"type": "TutorialTarget_ProgressTrigger",
                "_car": {"ref": "Car", "component": "Car"}, "_enter": false}]},
            {"name": "Car", "components": [{"type": "Car"}]},)" +
                                  Step("First", {"P"}) + Step("Second", {"Q"}),
                              false));
    }
    platform::Transform& Officer() { return Object("Officer").GetTransform(); }
    // The arrow is a child of the pointer. Following moves the pointer and bobbing moves the arrow
    // in local space, so the two can be checked apart.
    platform::Transform& Arrow() { return *World().ArrowTransform(); }
};

TEST_F(PointerTest, TheWorldArrowHangsTowardsAFarTargetAndSwoopsDownOverANearOne) {
    BuildWorldSteps();
    // The officer stands at the origin and P is 10 away, twice the close distance, so the far look
    // comes first.
    Manager().BeginNextStep();
    Seconds(0.5);  // the fraction a frame brings it onto its goal
    EXPECT_FALSE(World().IsClose());
    EXPECT_NEAR(glm::distance(World().GetTransform().Position(), Vec3(0, 2, 3)), 0, 0.01f)
        << "3 towards the target, 2 up";
    EXPECT_NEAR(glm::distance(World().GetTransform().Forward(), Vec3(0, 0, 1)), 0, 0.01f);

    // The officer walks straight at the target, so the distance is 10 minus his z. The steps go
    // from 6 to 5 to 4.9 and back through 5 to 5.1, meeting the exact distance once from each
    // side.
    Officer().SetPosition(Vec3(0, 0, 4));  // 6 away
    Frames(1);
    EXPECT_FALSE(World().IsClose());
    Officer().SetPosition(Vec3(0, 0, 5));  // exactly the distance: no change
    Frames(1);
    EXPECT_FALSE(World().IsClose());
    Officer().SetPosition(Vec3(0, 0, 5.1f));  // 4.9 away
    Seconds(0.5);
    EXPECT_TRUE(World().IsClose());
    // The goal is now 3 above the target and no longer depends on the officer, who is 4.9 away at
    // z = 5.1.
    EXPECT_NEAR(glm::distance(World().GetTransform().Position(), Vec3(0, 3, 10)), 0, 0.01f)
        << "above the target";
    EXPECT_NEAR(glm::distance(World().GetTransform().Forward(), Vec3(0, -1, 0)), 0, 0.01f) << "pointing down";
    // At exactly 5 the look stays what it was: far when coming from 6, close when coming from 4.9.
    // A comparison that included equality on either side would fail one of the two checks.
    Officer().SetPosition(Vec3(0, 0, 5));
    Frames(1);
    EXPECT_TRUE(World().IsClose()) << "no change at exactly the distance";
    Officer().SetPosition(Vec3(0, 0, 4.9f));
    Frames(1);
    EXPECT_FALSE(World().IsClose());
}

TEST_F(PointerTest, ANewTargetRestartsTheBobbingAndClearingPausesAndHidesIt) {
    BuildWorldSteps();
    // An extra frame without a target, to show that the idle pointer does not start bobbing by
    // itself.
    Frames(1);
    EXPECT_FALSE(World().BobbingTween().IsPlaying()) << "idle without a target";
    EXPECT_FALSE(Arrow().GetSceneObject().ActiveSelf());

    Manager().BeginNextStep();
    EXPECT_TRUE(Target("P").IsActive());
    EXPECT_TRUE(Arrow().GetSceneObject().ActiveSelf());
    Seconds(1.0);  // one way: the default 1 forward over 1 s, in-out sine
    EXPECT_NEAR(Arrow().LocalPosition().z, 1.0f, 0.05f);
    // After 1.5 s the arrow is half-way through its way back, where the in-out sine is at one
    // half, so it stands at 0.5.
    Seconds(0.5);  // half-way back
    EXPECT_NEAR(Arrow().LocalPosition().z, 0.5f, 0.05f);

    // The arrow is at about 0.5 when the target changes. Finding it near 0 one frame later
    // therefore shows a restart, since bobbing that went on would still be close to 0.5.
    On<Car>("Car")->OnDriverEnter.Invoke();  // P done: the next step points at Q
    EXPECT_FALSE(Target("P").IsActive());
    EXPECT_TRUE(Target("Q").IsActive());
    EXPECT_EQ(World().Target(), &Target<TutorialTargetWorldspace>("Q"));
    Frames(1);
    EXPECT_NEAR(Arrow().LocalPosition().z, 0.0f, 0.03f) << "the bobbing starts again from its start";

    // Hiding reaches further than the world arrow: the active target is switched off, and the
    // ground strip goes too, as a companion of the world pointer.
    Manager().Hide();
    EXPECT_FALSE(Target("Q").IsActive());
    EXPECT_FALSE(World().BobbingTween().IsPlaying());
    EXPECT_FALSE(Arrow().GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Object("Path/Strip").ActiveSelf());
}

TEST_F(PointerTest, TheGroundStripRunsFromBesideTheOfficerTowardsTheTarget) {
    BuildWorldSteps();
    // Two behind the origin, so the target at z = 10 is 12 away and the length differs from the
    // target's own coordinate.
    Officer().SetPosition(Vec3(0, 0, -2));
    Manager().BeginNextStep();
    EXPECT_TRUE(Object("Path/Strip").ActiveSelf());
    Frames(1);
    const platform::Transform& strip = Object("Path/Strip").GetTransform();
    EXPECT_FLOAT_EQ(strip.LocalScale().z, 12.0f) << "as long as the way to the target";
    // The officer at z = -2 plus 1 ahead gives -1. The small height of 0.0001 keeps the strip just
    // above the ground. The offset does not shorten the strip, whose length stays the full 12.
    EXPECT_NEAR(glm::distance(strip.Position(), Vec3(0, 0.0001f, -1)), 0, 1e-4f) << "1 ahead of the officer";
    EXPECT_NEAR(glm::distance(strip.Forward(), Vec3(0, 0, 1)), 0, 1e-4f);
    // The mesh 0.5 wide and 1 long: the texture repeats 0.5 * 0.5 = 0.25 times a unit of length.
    EXPECT_FLOAT_EQ(Path().ScaleMultiplier(), 0.25f);
    const platform::Vec4 scale =
        On<platform::MeshRenderer>("Path/Strip/Mesh")->GetMaterial().GetVector("_Scale");
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    // The length of 12 times 0.25 repeats per unit gives 3, so the pattern keeps its size as the
    // strip grows.
    EXPECT_FLOAT_EQ(scale.y, 3.0f);

    // The direction here is that of a zero vector, which cannot be normalised. The strip has to
    // shrink to nothing at the officer's own place: at z = 10, without the 1 ahead that would put
    // it at 11, and with no invalid numbers in its transform.
    Officer().SetPosition(Vec3(0, 0, 10));  // on the target: no direction, no length
    Frames(1);
    EXPECT_FLOAT_EQ(strip.LocalScale().z, 0.0f);
    EXPECT_NEAR(glm::distance(strip.Position(), Vec3(0, 0.0001f, 10)), 0, 1e-4f);
}

TEST_F(PointerTest, TheOverlayArrowSitsAtItsOffsetBesideTheButtonAndPointsAtIt) {
    BuildButtonSteps();
    auto& pointer = Overlay();
    const Vec3 button = Target("A").Position();
    EXPECT_EQ(button, Vec3(200, 300, 0)) << "the button's centre on the canvas";
    // The button's y of 300 less the offset of 120 gives 180. No frame has run since the build, so
    // the pointer is already in place and does not glide there.
    EXPECT_NEAR(glm::distance(pointer.CanvasPosition(), Vec3(200, 180, 0)), 0, 1e-3f)
        << "the offset below it";
    Frames(1);
    // The button is straight above the pointer, 180 against 300, so pointing at it means an
    // unturned up axis.
    EXPECT_NEAR(glm::distance(pointer.GetTransform().Up(), Vec3(0, 1, 0)), 0, 1e-4f)
        << "its up axis at the button";
    const auto* arrow = pointer.ArrowTransform()->GetSceneObject().GetComponent<platform::RectTransform>();
    EXPECT_TRUE(arrow->GetSceneObject().ActiveSelf());
    Seconds(0.5);
    // The 20 and the 0.5 s come from the scene data. The extra frame run above puts the bobbing
    // slightly past its turning point, which the tolerance of 1 allows for.
    EXPECT_NEAR(arrow->AnchoredPosition().y, -20.0f, 1.0f) << "bobbed its distance down in its duration";
    Seconds(0.5);
    EXPECT_NEAR(arrow->AnchoredPosition().y, 0.0f, 1.0f) << "and back";
}

}  // namespace
