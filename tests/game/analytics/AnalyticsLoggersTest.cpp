// The analytics loggers, each against what it watches: purchases, unlocks, money piles, pads' payments
// batched, tutorial targets of either kind, level-ups, car upgrades, destroyed enemy cars, the officer
// on foot or driving and idle or active, the frame-rate samples; and the record of first appearances
// across a restart.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/analytics/EventsManager.h"
#include "game/analytics/loggers/AnalyticsLoggers.h"
#include "game/analytics/loggers/AnalyticsMeasurements.h"
#include "game/foundation/GameplayEvents.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/persistence/UnlockableObject.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"

namespace {

using platform::analytics::Parameter;
using platform::analytics::RecordedCall;

// One Firebase event as "name param=value ...", values as sent (text, integer, or number).
std::string Describe(const RecordedCall& c) {
    // The parameters are appended in the order they were sent, so a changed order fails a
    // comparison just as a changed value does.
    std::string out = c.name;
    for (const Parameter& p : c.parameters) {
        // The connection state depends on where the test runs. Left out here, it keeps the
        // expected lines the same with or without a network.
        if (p.name == "internet_connection") continue;
        out += " " + p.name + "=";
        // Text and integer are tried first, and what is left is read as a double. std::get throws
        // on any other kind, so a new kind of parameter value needs a branch of its own.
        if (const auto* s = std::get_if<std::string>(&p.value))
            out += *s;
        else if (const auto* i = std::get_if<std::int64_t>(&p.value))
            out += std::to_string(*i);
        else {
            // %g keeps six significant digits and drops trailing zeros: 0 gives "0" and 12.516667
            // gives "12.5167". The longest result, such as "-1.23457e-308", fits easily in 32
            // characters.
            char number[32];
            std::snprintf(number, sizeof number, "%g", std::get<double>(p.value));
            out += number;
        }
    }
    return out;
}

// A test calls Launch with the scene's objects as JSON, raises the signals the loggers listen to,
// and compares what Events returns. Signals are mostly invoked directly, so no purchase, payment
// or crash has to be played out. The mark in _from separates the events of one step from those of
// the step before.
class AnalyticsLoggersTest : public persistence_test::SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        // The types are registered before the assets load, because the JSON names them by text.
        RegisterGameTypes(platform::TypeRegistry::Instance());
        // The dependency check answers without a delay, so launches are short. Both stats have a
        // base level at index 0 and one paid upgrade at index 1, which is the index the upgrade
        // test switches to.
        LoadAssets(R"({"assets": [
            {"type": "AnalyticsSettings", "name": "AnalyticsSettings", "_dependencyCheckDelaySeconds": 0},
            {"type": "Resource", "name": "Money", "_id": "money", "_startingAmount": 0},
            {"type": "Stat", "name": "CarCapacity", "_id": "car_capacity", "_value": 2},
            {"type": "Stat", "name": "CarryCapacity", "_id": "carry_capacity", "_value": 4},
            {"type": "StatUpgradeSystem", "name": "StatUpgradeSystem", "_upgrades": [
              {"_id": "car_capacity", "_stat": {"asset": "CarCapacity"}, "_upgrades": [
                {"_upgradeValue": 2}, {"_upgradeValue": 3, "_price": {"_resource": {"asset": "Money"}, "_amount": 1}}]},
              {"_id": "carry_capacity", "_stat": {"asset": "CarryCapacity"}, "_upgrades": [
                {"_upgradeValue": 4}, {"_upgradeValue": 6, "_price": {"_resource": {"asset": "Money"}, "_amount": 1}}]}]}
        ]})");
    }
    // The objects go while the world set up by SaveWorld still exists; its own teardown comes
    // after.
    void TearDown() override {
        DestroyAll();
        SaveWorld::TearDown();
    }
    void DestroyAll() {
        // The shared file writer is shut down before any object is destroyed. The tests that
        // launch twice rely on this as well, since the second launch reads the save that the first
        // one left.
        platform::AsyncFileWriter::Shared().Shutdown();
        // The events manager outlives scene loads, so clearing the active scene alone would leave
        // it behind for the next launch.
        for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
            // The roots are kept in a local list, because destroying an object changes the scene's
            // own list during the loop.
            auto roots = scene->Roots();
            for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        }
    }

    static constexpr const char* kAnalytics = R"({"name": "Analytics",
        "components": [{"type": "EventsManager", "_settings": {"asset": "AnalyticsSettings"}}]})";

    // The save system, the events manager (ready, its start's events out) and `objects`.
    void Launch(const std::string& objects) {
        // `objects` is a run of JSON objects separated by commas, without a leading one; the comma
        // after the analytics object is added here, and left out when there is nothing to follow
        // it.
        StartSaveSystem(true, 1.0f, "[]", std::string(kAnalytics) + (objects.empty() ? "" : "," + objects));
        EventsManager* m = EventsManager::instance();
        ASSERT_NE(m, nullptr);
        // Up to 500 waits of 5 ms, 2.5 seconds of real time, for the check to answer. Sleeping
        // instead of running frames keeps the game's clock still, so the times measured by the
        // tests are not disturbed.
        for (int i = 0; i < 500 && !m->firebaseIsInitialized; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(m->firebaseIsInitialized);
        // This frame sends the events held since the start. The mark is set after it, so they do
        // not show up in the first call of Events; a test that wants them sets _from back to 0.
        Frames(1);
        _from = m->Services().RecentCalls()->size();
    }
    // The events logged since the launch (or the last call), the start's own left out.
    std::vector<std::string> Events() {
        // One game event can also reach other services. Only the Firebase calls are kept, so a
        // signal reported once gives one line.
        std::vector<std::string> out;
        const auto& recent = *EventsManager::instance()->Services().RecentCalls();
        for (size_t i = _from; i < recent.size(); ++i)
            if (recent[i].service == "firebase" && recent[i].call == "logEvent")
                out.push_back(Describe(recent[i]));
        // The mark moves on with every call, so reading consumes: a following comparison with an
        // empty list proves that nothing new went out in between.
        _from = recent.size();
        return out;
    }
    template <class T>
    T& Component(const std::string& object) {
        platform::SceneObject* o = engine.FindObject(object);
        EXPECT_NE(o, nullptr) << object;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << object;
        return *c;
    }
    // `loggers` is one or more component objects as JSON. It must not be empty, as the comma
    // before it is already written here.
    static std::string Pad(const std::string& name, const std::string& loggers) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "Demo_MoneyCollector", "_resource": {"asset": "Money"},
             "_neededValue": {"useValue": true, "_value": 100}}, )" +
               loggers + "]}";
    }

    // An index into the calls recorded for every service, not a count of Firebase events.
    size_t _from = 0;
};

using Pieces = std::vector<std::string>;

// The signals are raised one after another and the whole list is compared once, so the order of
// the reports is tested too. A path is split at its slash: "_table_2/table_bought" gives
// level_name V1_table_2 and promotion_name table_bought.
TEST_F(AnalyticsLoggersTest, EachLoggerReportsTheEventItWatchesWithItsPath) {
    Launch(Pad("Pad", R"({"type": "Analytics_ObjectBoughtEventLogger", "_logId": "_table_2/table_bought"})") +
           R"(,
        {"name": "Bought", "components": [{"type": "UnlockableObject", "_databaseId": "u_bought"},
            {"type": "Analytics_ObjectUnlockEventLogger", "_eventType": "Buy", "_logId": "_vehicles/tank"}]},
        {"name": "Unlocked", "components": [{"type": "UnlockableObject", "_databaseId": "u_unlocked"},
            {"type": "Analytics_ObjectUnlockEventLogger", "_eventType": "Unlock", "_logId": "_vehicles/tank_locked"}]},
        {"name": "Pile", "components": [{"type": "MoneyStack"},
            {"type": "Analytics_MoneyEarnLogger", "_logId": "shields"}]},
        {"name": "Note1", "components": [{"type": "Demo_MoneyObject", "_value": 5}]},
        {"name": "Note2", "components": [{"type": "Demo_MoneyObject", "_value": 7}]},
        {"name": "Levels", "components": [{"type": "Analytics_LevelUpEventLogger"}]},
        {"name": "Upgrades", "components": [{"type": "Analytics_CarEventLogger",
            "upgradeSytstem": {"asset": "StatUpgradeSystem"},
            "_logNames": [{"_statId": "car_capacity", "_logName": "capacity_upgrade"}]}]})");

    // The pad's completion is raised by hand; nothing of the 100 it needs has been paid.
    Component<Demo_MoneyCollector>("Pad").OnCollectCompleted().Invoke();
    // The logger's event type decides the event: Buy is reported as level_end, Unlock as
    // level_start, though both objects are unlocked by the same call.
    Component<UnlockableObject>("Bought").Unlock();
    Component<UnlockableObject>("Unlocked").Unlock();
    // A restored unlock was reported when it happened.
    Component<UnlockableObject>("Unlocked").Unlock(true);
    // Two notes handed over together make a single event with their sum, 5 + 7 = 12.
    std::vector<Demo_MoneyObject*> notes{&Component<Demo_MoneyObject>("Note1"),
                                         &Component<Demo_MoneyObject>("Note2")};
    Component<MoneyStack>("Pile").OnGiveObjects().Invoke(notes);
    // An empty pile's hand-over earned nothing.
    Component<MoneyStack>("Pile").OnGiveObjects().Invoke({});
    // The reported level is one higher than the signal's argument: 2 goes out as level 3.
    GameplayEvents::Get().OnLevelUp.Invoke(2);
    auto& upgrades = platform::AssetDatabase::Instance()
                         .Find<StatSystem::StatUpgradeSystem>("StatUpgradeSystem")
                         ->Upgrades();
    // The index is set before the signal is raised, since the reported name ends in the current
    // index: "capacity_upgrade" and index 1 give capacity_upgrade1.
    for (auto& data : upgrades) {
        data.SetCurrentUpgradeIndex(1);
        data.OnUpgrade.Invoke();
    }
    // Seven events for nine signals: the restored unlock and the empty pile add no line.
    EXPECT_EQ(Events(), (Pieces{
                            "level_end level_name=V1_table_2 promotion_name=table_bought",
                            "level_end level_name=V1_vehicles promotion_name=tank",
                            "level_start level_name=V1_vehicles promotion_name=tank_locked",
                            "earn_virtual_currency source=shields currency=12",
                            "level_up level=3",
                            "level_end level_name=V1_car promotion_name=capacity_upgrade1",
                            // A stat without a catalogue name is reported by its own id.
                            "level_end level_name=V1_car promotion_name=carry_capacity1",
                        }));

    // A disabled level-up logger no longer listens; the others listen from creation.
    engine.FindObject("Levels")->SetActive(false);
    // With the logger still listening this would be reported as level 4.
    GameplayEvents::Get().OnLevelUp.Invoke(3);
    EXPECT_EQ(Events(), Pieces{});
}

// Time line of the first pad: 30 is paid at 0 s and 20 at 1.5 s. At 3.4 s nothing has gone out,
// and at 3.6 s one event carries 50. The delay therefore lies between 1.9 and 2.1 seconds, counted
// from the second payment.
TEST_F(AnalyticsLoggersTest, PaymentsIntoAPadGoOutAsOneSpendEventAfterTheDelayOrAtOnceWhenThePadGoes) {
    const std::string spend =
        R"({"type": "Analytics_ResourceSpendLogger", "_logId": "_table_2/table_bought"})";
    // Two pads with the same path but a logger each, so the part about disabling starts with an
    // empty sum.
    Launch(Pad("Pad", spend) + "," + Pad("Gone", spend));
    auto& pad = Component<Demo_MoneyCollector>("Pad");
    pad.OnValueReceived().Invoke(30);
    Seconds(1.5);
    pad.OnValueReceived().Invoke(20);
    // 3.4 seconds after the first payment: a delay that was not restarted by the second would have
    // run out by now.
    Seconds(1.9);
    EXPECT_EQ(Events(), Pieces{}) << "the delay runs from the last payment";
    Seconds(0.2);
    EXPECT_EQ(Events(),
              Pieces{"spend_virtual_currency level_name=V1_table_2 promotion_name=table_bought currency=50"});
    // Longer than the delay, so a sum that was not cleared by sending would go out a second time
    // here.
    Seconds(5);
    EXPECT_EQ(Events(), Pieces{}) << "nothing more was paid";

    // One frame after the payment the delay is far from over, so the event that follows can come
    // only from the pad being disabled.
    Component<Demo_MoneyCollector>("Gone").OnValueReceived().Invoke(40);
    Frames(1);
    engine.FindObject("Gone")->SetActive(false);
    EXPECT_EQ(Events(),
              Pieces{"spend_virtual_currency level_name=V1_table_2 promotion_name=table_bought currency=40"});
    engine.FindObject("Gone")->SetActive(true);
    // Three seconds outlast the delay; neither the old sum nor a timer left running may send the
    // 40 again.
    Seconds(3);
    EXPECT_EQ(Events(), Pieces{}) << "what was sent on disabling is not sent again";
}

// Two kinds of target are covered: one that stays active until it is completed, and one that
// completes during its activation. The path's middle piece, the step number, does not appear in
// the Firebase event.
TEST_F(AnalyticsLoggersTest,
       ATutorialStepReportsItsStartOnceAndThenItsCompletionWhateverKindOfTargetBeginsIt) {
    Launch(R"({"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Player"},
                {"type": "TutorialTargetEnterTrigger", "_trigger": {"ref": "Volume", "component": "SimpleTrigger"}},
                {"type": "Analytics_TutorialTargetCompleteEventLogger", "_logId": "_tutorial/2/step_02_drop_broken_shield"}]},
              {"name": "Ram", "components": [{"type": "TutorialTarget_DestroyCar"},
                {"type": "Analytics_TutorialTargetCompleteEventLogger", "_logId": "_tutorial/6/step_06_destroy_car"}]})");
    // A volume target raises no Activated of its own: its start is seen from its state.
    auto& volume = Component<TutorialTargetEnterTrigger>("Volume");
    volume.Activate();
    // One frame is enough for the logger to see the state; the further two show that a target
    // which stays active is not reported as started again.
    Frames(3);
    volume.Complete();
    volume.Deactivate();
    Frames(1);
    // With no enemy car about, the car target is done the moment it is activated.
    Component<TutorialTarget_DestroyCar>("Ram").Activate();
    // The start and the completion happen in the same call, yet both must be reported, the start
    // first.
    Frames(2);
    EXPECT_EQ(Events(), (Pieces{
                            "level_start level_name=V1_tutorial promotion_name=step_02_drop_broken_shield",
                            "level_end level_name=V1_tutorial promotion_name=step_02_drop_broken_shield",
                            "level_start level_name=V1_tutorial promotion_name=step_06_destroy_car",
                            "level_end level_name=V1_tutorial promotion_name=step_06_destroy_car",
                        }));
    // A quit step begins again on the next activation.
    volume.Activate();
    Frames(1);
    EXPECT_EQ(Events(),
              Pieces{"level_start level_name=V1_tutorial promotion_name=step_02_drop_broken_shield"});
}

// The worth is the level's XP times the number of enemies. Levels count from 1, so level 2 is the
// second record, 25, and three enemies give 75.
TEST_F(AnalyticsLoggersTest, ADestroyedEnemyCarReportsWhatAllItsCriminalsAreWorth) {
    Launch(R"({"name": "Criminal", "components": [{"type": "PrisonerResourceLevelHandler",
                "prisonerResourceLevels": [{"XP": 5}, {"XP": 25}]}]},
              {"name": "Loggers", "components": [{"type": "Analytics_BadCarDestroyLogger",
                "_handlerTemplate": {"ref": "Criminal", "component": "PrisonerResourceLevelHandler"}}]},
              {"name": "Car", "components": [{"type": "EnemyCar", "_enemyAmount": 3, "_dropLevelEnemies": 2}]},
              {"name": "Beyond", "components": [{"type": "EnemyCar", "_enemyAmount": 2, "_dropLevelEnemies": 4}]})");
    // The signal is static and shared by the cars, so the logger needs no reference to this one;
    // the car comes as the argument.
    EnemyCar::OnEnemyCarDeath.Invoke(&Component<EnemyCar>("Car"));
    EXPECT_EQ(log.Count(spdlog::level::info, "Logging XP:75 Enemies:3"), 1);
    // A level the template has no record for: the destruction still counts, its worth unknown.
    EnemyCar::OnEnemyCarDeath.Invoke(&Component<EnemyCar>("Beyond"));
    EXPECT_EQ(log.Errors("no experience record for criminal level 4"), 1);
    // The missing record sets the worth to 0 but leaves the passenger count of 2 as it is.
    EXPECT_EQ(Events(), (Pieces{"car_destroyed exp=75 number_of_passengers=3",
                                "car_destroyed exp=0 number_of_passengers=2"}));
}

// Each change gives two events: first the new state with duration 0, then the old state with the
// time it lasted.
TEST_F(AnalyticsLoggersTest, GettingIntoAndOutOfTheCarReportsTheNewStateAndTheTimeSpentInTheOld) {
    Launch(R"({"name": "PoliceCar", "components": [{"type": "Car"}]},
              {"name": "Officer", "components": [{"type": "Analytics_PlayerStateLogger",
                "_playerCar": {"ref": "PoliceCar", "component": "Car"}}]})");
    auto& car = Component<Car>("PoliceCar");
    Seconds(12.5);
    car.OnDriverEnter.Invoke();
    Seconds(3);
    car.OnDriverExit.Invoke();
    const std::vector<std::string> got = Events();
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "player_state state=car duration=0");
    EXPECT_EQ(got[2], "player_state state=foot duration=0");
    // Frames of 1/60 s: the time is whole frames, within one of the seconds played.
    auto duration = [](const std::string& e) { return std::stod(e.substr(e.rfind('=') + 1)); };
    // rfind with position 0 looks at the beginning alone, which makes it a test for a prefix. The
    // number behind the last "=" is then compared with a tolerance of two frames, 1/30 s, since
    // the frame run by Launch may count as well.
    EXPECT_EQ(got[1].rfind("player_state state=foot duration=", 0), 0u);
    EXPECT_NEAR(duration(got[1]), 12.5, 1.0 / 30);
    EXPECT_EQ(got[3].rfind("player_state state=car duration=", 0), 0u);
    EXPECT_NEAR(duration(got[3]), 3.0, 1.0 / 30);
}

// The threshold is 10 seconds: nothing at 9.5, idle at 10.5, and no repeat by 30.5.
TEST_F(AnalyticsLoggersTest, AnOfficerStillLongerThanTheThresholdIsIdleOnceAndActiveWhenHeMovesAgain) {
    Launch(R"({"name": "Officer", "components": [{"type": "CharacterController"},
                {"type": "CharacterControllerDirection", "_characterController": {"ref": "Officer"}},
                {"type": "PlayerStateEventCaller", "_logTimeThreshold": 10,
                 "_controller": {"ref": "Officer", "component": "CharacterControllerDirection"}}]})");
    auto& controller = Component<CharacterControllerDirection>("Officer");
    Seconds(9.5);
    EXPECT_EQ(Events(), Pieces{});
    Seconds(1);
    EXPECT_EQ(Events(), Pieces{"player_state state=idle duration=0"});
    Seconds(20);
    EXPECT_EQ(Events(), Pieces{}) << "once per still period";
    // Moving again after a reported idle period gives the active event within one frame.
    controller.SetMoveIntensity(1);
    Frames(1);
    EXPECT_EQ(Events(), Pieces{"player_state state=active duration=0"});
    // A short stop is neither idle nor, when he moves on, active.
    Seconds(5);
    controller.SetMoveIntensity(0);
    // Three seconds are below the threshold, so no idle event goes out, and without one there is
    // no active event to answer it.
    Seconds(3);
    controller.SetMoveIntensity(1);
    Seconds(1);
    EXPECT_EQ(Events(), Pieces{});
}

TEST_F(AnalyticsLoggersTest, TheFrameRateSamplesReachTheManagerTwiceASecondAndItsMinuteReport) {
    Launch(R"({"name": "Fps", "components": [{"type": "FpsEventLoger"}]})");
    EventsManager& m = *EventsManager::instance();
    // Slightly more than two seconds, so the fourth half-second sample has been taken.
    Seconds(2.01);
    EXPECT_EQ(m.fpsCounter, 4);
    // Headless frames are 1/60 s; half a second of them adds up to a hair less, so a sample takes one
    // frame more and is truncated to 59.
    EXPECT_GE(m.fpsSum, 4u * 59u);
    // Four samples of 59 or 60 give a sum from 236 to 240.
    EXPECT_LE(m.fpsSum, 4u * 60u);
    Seconds(60);
    std::vector<std::string> fps;
    // The space after "fps" belongs to the prefix. Other events of the same minute, such as the
    // play time, are passed over.
    for (const std::string& e : Events())
        if (e.rfind("fps ", 0) == 0) fps.push_back(e);
    ASSERT_EQ(fps.size(), 1u);
    EXPECT_TRUE(fps[0] == "fps fps_count=59" || fps[0] == "fps fps_count=60") << fps[0];
    // Without the reset about 120 samples would have piled up over the 62 seconds.
    EXPECT_LE(m.fpsCounter, 5) << "the report starts the samples over: only the last two seconds' are left";
    EXPECT_EQ(log.Count(spdlog::level::info, "Could not send fps data"), 0);
}

// Each path is reported once per installation: the record goes with the save.
TEST_F(AnalyticsLoggersTest, AFirstAppearanceIsReportedOnceAlsoAcrossARestart) {
    // Both launches use the same objects, so the second differs from the first only in what the
    // save already holds.
    const std::string objects =
        R"({"name": "Record", "components": [{"type": "Analytics_UnlockLogSaveManager"}]},
        {"name": "Plot", "components": [{"type": "Analytics_ObjectFirstTimeAppearEventLogger",
                                         "_logId": "_table_3/table_bought_locked"}]})";
    Launch(objects);
    // Enabled as the scene was built, before the services were ready: held, then sent with the start's.
    _from = 0;
    std::vector<std::string> unlocks;
    for (const std::string& e : Events())
        if (e.rfind("level_start", 0) == 0) unlocks.push_back(e);
    EXPECT_EQ(unlocks, Pieces{"level_start level_name=V1_table_3 promotion_name=table_bought_locked"});
    platform::SceneObject& plot = *engine.FindObject("Plot");
    // Enabling the object again is another appearance, and the record has to keep it silent within
    // the same run too.
    plot.SetActive(false);
    plot.SetActive(true);
    EXPECT_EQ(Events(), Pieces{});
    // The mark must be in the save before the objects go; otherwise the second launch would find
    // no record and report the path again.
    Play(1.5);  // an auto-save cycle

    // The events manager survives scene loads; a restart of the game starts a new one as well.
    DestroyAll();
    Launch(objects);
    _from = 0;
    // Other events of the start are allowed here; only a second level_start would be wrong.
    for (const std::string& e : Events()) EXPECT_NE(e.rfind("level_start", 0), 0u) << e;
    // The record is keyed by the logger's raw path, with its leading underscore and without the V1
    // prefix.
    EXPECT_TRUE(Component<Analytics_UnlockLogSaveManager>("Record").Data().Unlocks.at(
        "_table_3/table_bought_locked"));
}

// With no events manager (a scene run without analytics) nothing went out, so nothing is marked as
// reported: the next launch with analytics reports it.
TEST_F(AnalyticsLoggersTest, AFirstAppearanceSeenWithoutAnalyticsIsReportedByTheNextLaunchThatHasThem) {
    const std::string objects =
        R"({"name": "Record", "components": [{"type": "Analytics_UnlockLogSaveManager"}]},
        {"name": "Plot", "components": [{"type": "Analytics_ObjectFirstTimeAppearEventLogger",
                                         "_logId": "_table_3/table_bought_locked"}]})";
    // StartSaveSystem is called directly, because Launch would add the events manager this run has
    // to do without.
    StartSaveSystem(true, 1.0f, "[]", objects);
    EXPECT_TRUE(Component<Analytics_UnlockLogSaveManager>("Record").Data().Unlocks.empty());
    // Long enough for the save to be written, so a path wrongly marked as reported would reach the
    // next launch.
    Play(1.5);

    DestroyAll();
    Launch(objects);
    // The appearance is reported together with the start's events, which Launch has already
    // skipped; the mark goes back to include them.
    _from = 0;
    std::vector<std::string> unlocks;
    for (const std::string& e : Events())
        if (e.rfind("level_start", 0) == 0) unlocks.push_back(e);
    EXPECT_EQ(unlocks, Pieces{"level_start level_name=V1_table_3 promotion_name=table_bought_locked"});
}

}  // namespace
