// The events manager: the catalogue's paths turned into the services' calls, every event held until
// the dependency check has answered and then all sent in the first frame after, the launch count, the
// play time every minute with the frame rate and the heatmap, the app's states, and a failed check that
// keeps the whole run quiet.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/analytics/EventsManager.h"
#include "game/analytics/EventsStructure.h"
#include "game/analytics/HeatmapScript.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "platform/services/InternetReachability.h"

namespace {

using platform::analytics::Parameter;
using platform::analytics::RecordedCall;

// Launch builds the scene, WaitForTheServices lets the dependency check answer, and the next frame
// sends what was held. The tests take these steps one at a time when they look at the moments in
// between, and use LaunchReady otherwise. Calls, Event and the small readers below them inspect
// the record the manager keeps.
class EventsManagerTest : public persistence_test::SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        RegisterGameTypes(platform::TypeRegistry::Instance());
        // A fixed answer, so the tests can compare the internet_connection text on any machine. It
        // is set before a launch, as the start's events are raised there.
        platform::SetInternetReachabilityOverride(
            platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    }
    void TearDown() override {
        DestroyAll();
        // No value removes the override; it would otherwise remain for the tests that follow.
        platform::SetInternetReachabilityOverride(std::nullopt);
        SaveWorld::TearDown();
    }

    // The save system and the analytics object as the gameplay scene has it, with an officer standing
    // at `officerAt`; the dependency check answers `result` after `delay` seconds.
    void Launch(double delay = 0, const std::string& result = "Available",
                const std::string& officerAt = "[0.5, 0, 0]") {
        // The settings are loaded by the first launch of a test. A later Launch finds them in the
        // database and keeps their delay and result, whatever it is given.
        if (!platform::AssetDatabase::Instance().Find<AnalyticsSettings>("AnalyticsSettings"))
            LoadAssets(R"({"assets": [{"type": "AnalyticsSettings", "name": "AnalyticsSettings",
                       "_dependencyCheckDelaySeconds": )" +
                       std::to_string(delay) + R"(, "_dependencyCheckResult": ")" + result + R"("}]})");
        StartSaveSystem(true, 1.0f, "[]", R"({"name": "Officer", "position": )" + officerAt + R"(},
            {"name": "Analytics",
             "components": [{"type": "EventsManager", "_settings": {"asset": "AnalyticsSettings"}}],
             "children": [{"name": "Heatmap",
                           "components": [{"type": "HeatmapScript", "playerTransform": {"ref": "Officer"}}]}]})");
    }
    // Every object of the run goes, the analytics too (they survive scene loads).
    void DestroyAll() {
        // The file writer is shut down first, then both scenes are emptied through local lists of
        // their roots, since destroying an object changes the scene's own list.
        platform::AsyncFileWriter::Shared().Shutdown();
        for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
            auto roots = scene->Roots();
            for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        }
    }
    EventsManager& Manager() {
        EventsManager* m = EventsManager::instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // Real time passes on this thread until the check has answered; no frame runs meanwhile.
    void WaitForTheServices() {
        // Gives up after 500 waits of 5 ms, about 2.5 seconds, and then fails instead of hanging.
        // As no frame runs, the events held stay held.
        for (int i = 0; i < 500 && !Manager().firebaseIsInitialized; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(Manager().firebaseIsInitialized);
    }
    // The calls recorded since `from`, as "service call name".
    std::vector<std::string> Calls(size_t from = 0) {
        std::vector<std::string> out;
        const auto& recent = *Manager().Services().RecentCalls();
        // Some calls have no name, such as "gameanalytics initialize"; for those the trailing
        // space is left out as well.
        for (size_t i = from; i < recent.size(); ++i)
            out.push_back(recent[i].service + " " + recent[i].call +
                          (recent[i].name.empty() ? "" : " " + recent[i].name));
        return out;
    }
    // `nth` counts from 0. It goes down only when the other conditions match, because && stops at
    // the first that fails, so other calls between two events of the same name do not matter.
    const RecordedCall* Event(const std::string& name, int nth = 0) {
        for (const RecordedCall& c : *Manager().Services().RecentCalls())
            if (c.service == "firebase" && c.call == "logEvent" && c.name == name && nth-- == 0) return &c;
        return nullptr;
    }
    // A missing parameter gives a text that no event sends, so the comparison fails with a
    // readable message. A parameter of another type makes std::get throw.
    static std::string Text(const RecordedCall& c, const std::string& name) {
        for (const Parameter& p : c.parameters)
            if (p.name == name) return std::get<std::string>(p.value);
        return "<none>";
    }
    // A missing parameter gives -1, which differs from the values the tests expect.
    static std::int64_t Integer(const RecordedCall& c, const std::string& name) {
        for (const Parameter& p : c.parameters)
            if (p.name == name) return std::get<std::int64_t>(p.value);
        return -1;
    }
    static std::vector<std::string> Names(const RecordedCall& c) {
        std::vector<std::string> names;
        for (const Parameter& p : c.parameters) names.push_back(p.name);
        return names;
    }
    // Launched, ready, and the start's events out.
    void LaunchReady() {
        // Afterwards the record holds five calls, two from the set-up and three from the start,
        // and new events go out as they are raised.
        Launch();
        WaitForTheServices();
        Frames(1);
    }
};

TEST(EventsStructureTest, EveryPathIsItsGroupsPrefixAndSuffix) {
    using P = EventsStructure::Progression;
    using B = P::Base;
    // The paths are what the reports are grouped by, so the full text is written out here instead
    // of being put together from the same pieces as the constants. Names and texts do not always
    // match in form: Assistant_1Lock ends in "_1_locked" like Assistant_1_Lock. FormatUpgrade has
    // to give the same text as the fixed constants, for example "speed_upgrade" and 2 the text of
    // SpeedUpgrade2.
    const std::pair<std::string, std::string> paths[] = {
        {P::Tutorial::Step_1, "_tutorial/1/step_01_pick_broken_shield"},
        {P::Tutorial::Step_2, "_tutorial/2/step_02_drop_broken_shield"},
        {P::Tutorial::Step_3, "_tutorial/3/step_03_pick_restored_shield"},
        {P::Tutorial::Step_4, "_tutorial/4/step_04_drop_restored_shield"},
        {P::Tutorial::Step_5, "_tutorial/5/step_05_get_in_car"},
        {P::Tutorial::Step_6, "_tutorial/6/step_06_destroy_car"},
        {P::Tutorial::Step_7, "_tutorial/7/step_07_return_to_base"},
        {P::Tutorial::Step_8, "_tutorial/8/step_08_put_prisoners_in_jail"},
        {P::Car::SpeedUpgrade1, "_car/speed_upgrade1"},
        {P::Car::SpeedUpgrade2, "_car/speed_upgrade2"},
        {P::Car::SpeedUpgrade3, "_car/speed_upgrade3"},
        {P::Car::CapacityUpgrade1, "_car/capacity_upgrade1"},
        {P::Car::CapacityUpgrade2, "_car/capacity_upgrade2"},
        {P::Car::CapacityUpgrade3, "_car/capacity_upgrade3"},
        {P::Car::FormatUpgrade("speed_upgrade", 2), "_car/speed_upgrade2"},
        {P::Car::FormatUpgrade("capacity_upgrade", 3), "_car/capacity_upgrade3"},
        {B::Reception::Upgrade_1, "_reception/upgrade_1"},
        {B::Reception::Upgrade_2, "_reception/upgrade_2"},
        {B::Reception::Upgrade_1_Lock, "_reception/upgrade_1_locked"},
        {B::Reception::Upgrade_2_Lock, "_reception/upgrade_2_locked"},
        {B::Reception::Assistant_1, "_reception/assistant_1"},
        {B::Reception::Assistant_2, "_reception/assistant_2"},
        {B::Reception::Assistant_3, "_reception/assistant_3"},
        {B::Reception::Assistant_1_Lock, "_reception/assistant_1_locked"},
        {B::Reception::Assistant_2_Lock, "_reception/assistant_2_locked"},
        {B::Reception::Assistant_3_Lock, "_reception/assistant_3_locked"},
        {B::PickUpTable::Upgrade, "_pick_up_table/upgrade"},
        {B::PickUpTable::Cashier, "_pick_up_table/cashier"},
        {B::PickUpTable::Assistant_1, "_pick_up_table/assistant_1"},
        {B::PickUpTable::Assistant_2, "_pick_up_table/assistant_2"},
        {B::PickUpTable::Assistant_3, "_pick_up_table/assistant_3"},
        {B::PickUpTable::Assistant_1Lock, "_pick_up_table/assistant_1_locked"},
        {B::PickUpTable::Assistant_2Lock, "_pick_up_table/assistant_2_locked"},
        {B::PickUpTable::Assistant_3Lock, "_pick_up_table/assistant_3_locked"},
        {B::PickUpTable::Upgrade_Lock, "_pick_up_table/upgrade_locked"},
        {B::PickUpTable::Cashier_Lock, "_pick_up_table/cashier_locked"},
        {B::PickUpTable::Assistant_Lock, "_pick_up_table/assistant_locked"},
        {B::Table_1::Upgrade_1, "_table_1/upgrade_1"},
        {B::Table_1::Upgrade_2, "_table_1/upgrade_2"},
        {B::Table_1::Upgrade_1_Lock, "_table_1/upgrade_1_locked"},
        {B::Table_1::Upgrade_2_Lock, "_table_1/upgrade_2_locked"},
        {B::Table_2::TableBought, "_table_2/table_bought"},
        {B::Table_2::TableBought_Lock, "_table_2/table_bought_locked"},
        {B::Table_2::Upgrade_1, "_table_2/upgrade_1"},
        {B::Table_2::Upgrade_2, "_table_2/upgrade_2"},
        {B::Table_2::Upgrade_1_Lock, "_table_2/upgrade_1_locked"},
        {B::Table_2::Upgrade_2_Lock, "_table_2/upgrade_2_locked"},
        {B::Table_3::TableBought, "_table_3/table_bought"},
        {B::Table_3::TableBought_Lock, "_table_3/table_bought_locked"},
        {B::Table_3::Upgrade_1, "_table_3/upgrade_1"},
        {B::Table_3::Upgrade_2, "_table_3/upgrade_2"},
        {B::Table_3::Upgrade_1_Lock, "_table_3/upgrade_1_locked"},
        {B::Table_3::Upgrade_2_Lock, "_table_3/upgrade_2_locked"},
        {B::Vehicles::Tank, "_vehicles/tank"},
        {B::Vehicles::Helicopter, "_vehicles/helicopter"},
        {B::Vehicles::Tank_Lock, "_vehicles/tank_locked"},
        {B::Vehicles::Helicopter_Lock, "_vehicles/helicopter_locked"},
        {EventsStructure::PlayerState::Idle, "idle"},
        {EventsStructure::PlayerState::Active, "active"},
        {EventsStructure::PlayerState::Foot, "foot"},
        {EventsStructure::PlayerState::Car, "car"},
        {EventsStructure::AppStates::Launched, "launched"},
        {EventsStructure::AppStates::Closed, "closed"},
        {EventsStructure::AppStates::Paused, "paused"},
        {EventsStructure::AppStates::Unpaused, "unpaused"},
        {EventsStructure::MoneySource::Prisoners, "prisoners"},
        {EventsStructure::MoneySource::Shields, "shields"},
    };
    for (const auto& [path, expected] : paths) EXPECT_EQ(path, expected);
}

TEST(EventsStructureTest, TheParserSplitsAtEverySlashKeepingEmptyPiecesAndPrefixesTheVersion) {
    using V = std::vector<std::string>;
    // The version is joined to the first piece and is not a piece of its own, so a tutorial path
    // has three pieces: group, step number and step name.
    EXPECT_EQ(EventsManager::EventParser(EventsStructure::Progression::Tutorial::Step_1),
              (V{"V1_tutorial", "1", "step_01_pick_broken_shield"}));
    EXPECT_EQ(EventsManager::EventParser(EventsStructure::Progression::Base::Reception::Upgrade_1),
              (V{"V1_reception", "upgrade_1"}));
    // Three slashes make four pieces. The empty ones are kept, so a piece's position does not
    // depend on whether those before it are empty.
    EXPECT_EQ(EventsManager::EventParser("a//b/"), (V{"V1a", "", "b", ""}));
    // Even an empty path gives one piece, the bare version.
    EXPECT_EQ(EventsManager::EventParser(""), (V{"V1"}));
}

TEST_F(EventsManagerTest, EventsRaisedBeforeTheServicesAreReadyAllGoOutInOrderInTheFirstFrameAfter) {
    // The check answers after 0.2 seconds of real time, which leaves room to raise events and run
    // three frames before it.
    Launch(0.2);
    EventsManager& m = Manager();
    m.EventObjectBought(EventsStructure::Progression::Base::Table_2::TableBought);
    m.EventTutorialStepStarted(EventsStructure::Progression::Tutorial::Step_6);
    // The check has not answered within these frames; nothing but the set-up's own calls went out.
    Frames(3);
    const std::vector<std::string> setUp{"gameanalytics initialize", "firebase checkAndFixDependencies"};
    // On a very slow machine the check could answer within the three frames. The test then stops
    // with this message instead of failing on the comparisons below.
    ASSERT_FALSE(m.firebaseIsInitialized) << "the check answered too early for this test";
    EXPECT_EQ(Calls(), setUp);
    // The start counts as one held event although it makes three calls when sent; with the
    // purchase and the tutorial step that gives 3.
    EXPECT_EQ(m.HeldEventCount(), 3u) << "the start's events and the two raised";

    WaitForTheServices();
    EXPECT_EQ(Calls(), setUp) << "ready, but no frame has run";
    // Sending this one at once would put it ahead of older events. It joins the queue although the
    // services are ready.
    m.EventLevelUp(2);
    EXPECT_EQ(Calls(), setUp) << "raised once ready, while older ones still wait: it goes out behind them";
    Frames(1);
    // Nine calls from four events: three for the start, two for the purchase, three for the
    // tutorial step and one for the level-up. A path of two pieces gets an extra V1 in its
    // GameAnalytics name, while a tutorial path does not.
    const std::vector<std::string> sent{
        "firebase logEvent app_state",
        "publisher gameplayStarted",
        "gameanalytics newDesignEvent GameplayStarted",
        "gameanalytics newProgressionEvent Complete:V1:V1_table_2:table_bought",
        "firebase logEvent level_end",
        "publisher tutorialStepStarted",
        "gameanalytics newProgressionEvent Start:V1_tutorial:step_06_destroy_car",
        "firebase logEvent level_start",
        "firebase logEvent level_up",
    };
    // The first two calls belong to the set-up and were compared above.
    EXPECT_EQ(Calls(2), sent);
    EXPECT_EQ(m.HeldEventCount(), 0u);

    const RecordedCall& bought = *Event("level_end");
    EXPECT_EQ(Names(bought),
              (std::vector<std::string>{"level_name", "promotion_name", "internet_connection"}));
    EXPECT_EQ(Text(bought, "level_name"), "V1_table_2");
    EXPECT_EQ(Text(bought, "promotion_name"), "table_bought");
    EXPECT_EQ(Text(bought, "internet_connection"), "ReachableViaCarrierDataNetwork");
    // Calls 0 and 1 are the set-up, 2 to 4 the start and 5 and 6 the purchase, so 7 is the
    // publisher's tutorialStepStarted. Its step, 6, is the middle piece of the path.
    const RecordedCall& step = (*m.Services().RecentCalls())[7];
    EXPECT_EQ(Integer(step, "step"), 6);
    EXPECT_EQ(Text(*Event("level_start"), "level_name"), "V1_tutorial");
    EXPECT_EQ(Text(*Event("level_start"), "promotion_name"), "step_06_destroy_car");

    // From now on an event goes out as it is raised.
    const size_t before = m.Services().RecentCalls()->size();
    // The queue is empty by now, so no frame is needed before the call shows up.
    m.EventLevelUp(3);
    EXPECT_EQ(Calls(before), (std::vector<std::string>{"firebase logEvent level_up"}));
    // The level-up sent from the queue is number 0, so this one is number 1.
    EXPECT_EQ(Integer(*Event("level_up", 1), "level"), 3);
}

TEST_F(EventsManagerTest, EachEventSendsItsParametersInOrder) {
    LaunchReady();
    EventsManager& m = Manager();
    using Tut = EventsStructure::Progression::Tutorial;
    // An unlock gives Start and level_start, the counterpart of the Complete and level_end that a
    // purchase gives.
    m.EventObjectUnlocked(EventsStructure::Progression::Base::Reception::Assistant_1_Lock);
    m.EventTutorialStepCompleted(Tut::Step_8);
    m.EventSpendMoney(EventsStructure::Progression::Base::Reception::Upgrade_1, 50);
    m.EventGetMoney(EventsStructure::MoneySource::Prisoners, 30);
    m.EventPlayerState(EventsStructure::PlayerState::Foot, 12.5);
    m.EventBadCarDestroyed(6, 3);
    // A change of the settings sends nothing, so the list below has no entry for it.
    m.EventGameSettingsChanged(true, false, true);
    const size_t before = 5;  // set-up and start
    // Nine calls from seven events: two for the unlock, three for the tutorial step, one each for
    // the next four and none for the settings.
    EXPECT_EQ(Calls(before),
              (std::vector<std::string>{
                  "gameanalytics newProgressionEvent Start:V1:V1_reception:assistant_1_locked",
                  "firebase logEvent level_start",
                  "publisher tutorialStepCompleted",
                  "gameanalytics newProgressionEvent Complete:V1_tutorial:step_08_put_prisoners_in_jail",
                  "firebase logEvent level_end",
                  "firebase logEvent spend_virtual_currency",
                  "firebase logEvent earn_virtual_currency",
                  "firebase logEvent player_state",
                  "firebase logEvent car_destroyed",
              }));
    // The message is compared as the code writes it, including the spelling of its tag.
    EXPECT_EQ(log.Count(spdlog::level::info,
                        "[GameAnalitycs] - Progression Event Called! Result: started V1_reception level "
                        "assistant_1_locked"),
              1);
    const RecordedCall& spend = *Event("spend_virtual_currency");
    // The event's own parameters come first, in a fixed order, and the connection state is the
    // last.
    EXPECT_EQ(Names(spend),
              (std::vector<std::string>{"level_name", "promotion_name", "currency", "internet_connection"}));
    EXPECT_EQ(Text(spend, "promotion_name"), "upgrade_1");
    EXPECT_EQ(Integer(spend, "currency"), 50);
    const RecordedCall& earn = *Event("earn_virtual_currency");
    EXPECT_EQ(Names(earn), (std::vector<std::string>{"source", "currency", "internet_connection"}));
    EXPECT_EQ(Text(earn, "source"), "prisoners") << "not parsed";
    const RecordedCall& state = *Event("player_state");
    EXPECT_EQ(Text(state, "state"), "foot");
    // Parameter 0 is the state, parameter 1 its duration, sent as a double so that half seconds
    // survive.
    EXPECT_EQ(std::get<double>(state.parameters[1].value), 12.5);
    const RecordedCall& car = *Event("car_destroyed");
    EXPECT_EQ(Names(car), (std::vector<std::string>{"exp", "number_of_passengers", "internet_connection"}));
    EXPECT_EQ(Integer(car, "exp"), 6);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(EventsManagerTest, APathTooShortForItsEventOrATutorialStepThatIsNoNumberIsSkippedWithAnError) {
    LaunchReady();
    const size_t before = Manager().Services().RecentCalls()->size();
    // This path has the three pieces a tutorial step needs but "six" is no number, so it accounts
    // for the one error about a decimal integer.
    Manager().EventTutorialStepStarted("_tutorial/six/step_06_destroy_car");
    // Two pieces are too few for a tutorial step, though they would do for a purchase. This call
    // and the three after it give the four errors about missing pieces.
    Manager().EventTutorialStepStarted("_tutorial/6");
    Manager().EventTutorialStepCompleted("_tutorial");
    Manager().EventObjectBought("_reception");
    Manager().EventSpendMoney("_reception", 10);
    // A rejected event reaches none of the services, not even those that would not have used the
    // faulty piece.
    EXPECT_EQ(Calls(before), std::vector<std::string>{});
    EXPECT_EQ(log.Errors("is not a decimal integer"), 1);
    EXPECT_EQ(log.Errors("piece(s), needs"), 4);
}

TEST_F(EventsManagerTest, TheThirdLaunchReportsLaunchCountThreeWithEveryAppState) {
    // The three launches share one data directory, so each finds the count that the one before has
    // saved.
    for (int launch = 1; launch <= 3; ++launch) {
        LaunchReady();
        EXPECT_EQ(Manager().GetSessionNumber(), launch);
        // The count has to be in the save before the objects go, or the next launch would start
        // from the old number.
        SaveManager::ForceSave();
        // The third launch stays alive, since the pause below is sent to it.
        if (launch < 3) DestroyAll();
    }
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    for (int i = 0; i < 3; ++i) {
        // The record belongs to the current manager, so number 0 is the "launched" of the third
        // launch and not of the first.
        const RecordedCall* appState = Event("app_state", i);
        ASSERT_NE(appState, nullptr);
        const char* states[] = {"launched", "paused", "unpaused"};
        EXPECT_EQ(Text(*appState, "state"), states[i]);
        EXPECT_EQ(Integer(*appState, "launch_count"), 3);
    }
    EXPECT_EQ(ReadSave()["events_session_number"], 3);
    // Calls may still wait to be written; the flush puts them on disk before the file is looked
    // for. Its name carries the launch count, 3.
    Manager().Services().Flush();
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / "analytics" / "events-3.jsonl"));
}

TEST_F(EventsManagerTest, AMinuteAfterTheStartPlaytimeOneGoesOutThenTheFrameRateAndTheHeatmap) {
    LaunchReady();
    EventsManager& m = Manager();
    // The last call of the start gives the moment from which the minute is measured.
    const double started = m.Services().RecentCalls()->back().time;
    // Three samples, so the expected average is (60 + 59 + 58) / 3 = 59.
    m.LogFps(60);
    m.LogFps(59);
    m.LogFps(58);
    const size_t before = m.Services().RecentCalls()->size();
    // Nothing may go out at 59.9 seconds; the next step crosses the minute at 60.1.
    Seconds(59.9);
    EXPECT_EQ(Calls(before), std::vector<std::string>{});
    Seconds(0.2);
    // One tick of the minute sends the play time, the frame rate and the heatmap, in this order.
    EXPECT_EQ(Calls(before), (std::vector<std::string>{
                                 "gameanalytics newDesignEvent PlayTimeReached: 1",
                                 "firebase logEvent playtime",
                                 "gameanalytics newDesignEvent FPS:59",
                                 "firebase logEvent fps",
                                 "firebase logEvent heatmap",
                             }));
    const RecordedCall& playtime = *Event("playtime");
    // The tolerance is a little more than one frame of 1/60 s, the most by which a timer checked
    // per frame should be late.
    EXPECT_NEAR(playtime.time - started, 60, 0.02);
    EXPECT_EQ(Integer(playtime, "time"), 1);
    EXPECT_EQ(Integer(*Event("fps"), "fps_count"), 59);
    EXPECT_EQ(m.fpsCounter, 0) << "the samples start again";
    EXPECT_EQ(log.Count(spdlog::level::info, "[GameAnalitycs] - PlayTimeReached Event Called! Result: 1"), 1);
    EXPECT_EQ(log.Count(spdlog::level::info, "[Analytics] Sending FPS data ['FPS:59']"), 1);

    // Every frame spent at (0.5, 0, 0): all of it in city cell (20, 22), encoded as "99" (100 capped).
    const RecordedCall& heatmap = *Event("heatmap");
    ASSERT_EQ(heatmap.parameters.size(), 24u);
    EXPECT_EQ(Names(heatmap).back(), "map_23");
    // The city is sent as rows of 24 cells, so cell (20, 22) is number 20 * 24 + 22 = 502.
    const size_t cell = 20 * 24 + 22;
    for (size_t i = 0; i < 24; ++i) {
        const std::string& part = std::get<std::string>(heatmap.parameters[i].value);
        // 1170 values at 50 per string make 23 full strings of 100 characters, and the remaining
        // 20 values make one of 40.
        EXPECT_EQ(part.size(), i < 23 ? 100u : 40u);
        std::string expected(part.size(), '0');
        // Cell 502 is in string 502 / 50 = 10, as value 502 % 50 = 2 of it, which is characters 4
        // and 5 with two digits per value.
        if (i == cell / 50) expected.replace(cell % 50 * 2, 2, "99");
        EXPECT_EQ(part, expected) << heatmap.parameters[i].name;
    }
    // The heatmap's 24 parameters go out without the connection state that the other Firebase
    // events carry.
    for (const Parameter& p : heatmap.parameters) EXPECT_NE(p.name, "internet_connection");

    // No samples in the next minute: the frame rate is not sent.
    Seconds(60);
    EXPECT_EQ(Integer(*Event("playtime", 1), "time"), 2);
    // Number 1 would be a second frame-rate event; the one from the first minute is number 0.
    EXPECT_EQ(Event("fps", 1), nullptr);
    EXPECT_EQ(
        log.Count(spdlog::level::info, "[Analytics] Error! Could not send fps data, zero values stored."), 1);
    // Unlike the frame rate, the heatmap is sent again, since the officer's position is counted in
    // every frame.
    ASSERT_NE(Event("heatmap", 1), nullptr);
}

TEST_F(EventsManagerTest, TheAverageFrameRateReadsTheLowThirtyTwoBitsOfTheSumAsSigned) {
    LaunchReady();
    EventsManager& m = Manager();
    // The low 32 bits of this sum are 121. Divided by 2 samples in integers that gives 60; the
    // whole sum would give a number above two billion.
    m.fpsSum = (std::uint64_t{1} << 32) + 121;
    m.fpsCounter = 2;
    m.EventFps();
    EXPECT_EQ(Integer(*Event("fps"), "fps_count"), 60);
    m.fpsSum = 0xFFFFFF00u;  // -256 as a signed 32-bit number
    // The counter is set again because a report starts the samples over. -256 / 2 is the -128
    // expected below.
    m.fpsCounter = 2;
    m.EventFps();
    EXPECT_EQ(Integer(*Event("fps", 1), "fps_count"), -128);
}

TEST_F(EventsManagerTest, AFailedDependencyCheckLogsOnceAndKeepsTheWholeRunBack) {
    // The check answers at once, but with a result other than Available.
    Launch(0, "UnavailableMissing");
    EventsManager& m = Manager();
    m.EventObjectBought(EventsStructure::Progression::Base::Table_2::TableBought);
    // WaitForTheServices cannot be used here, as the services never become ready; the logged error
    // is the sign that the check has answered.
    for (int i = 0; i < 500 && log.Errors("Could not resolve") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Frames(2);
    // Raised after the failure, while the purchase above was raised before the answer was handled:
    // neither may go out or stay in the queue.
    m.EventLevelUp(2);
    // Long enough to pass the minute mark, so the play time and the heatmap are shown to stay
    // quiet as well.
    Seconds(61);
    EXPECT_EQ(log.Errors("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"gameanalytics initialize", "firebase checkAndFixDependencies"}));
    EXPECT_EQ(m.HeldEventCount(), 0u) << "nothing can go out; nothing is kept";
}

TEST_F(EventsManagerTest, ASecondManagerGoesAndTheFirstStays) {
    LaunchReady();
    EventsManager* first = EventsManager::instance();
    // The second manager stands on an object of its own, and that whole object is gone after a
    // frame, not just the component.
    Make("Analytics2").AddComponent<EventsManager>();
    Frames(1);
    EXPECT_EQ(EventsManager::instance(), first);
    EXPECT_EQ(engine.FindObject("Analytics2"), nullptr);
    EXPECT_EQ(first->GetSessionNumber(), 1) << "the second did not count a launch";
}

// ---- The heatmap ---------------------------------------------------------------------------------

class HeatmapTest : public testing_support::TestWorld {};

TEST_F(HeatmapTest, APositionCountsInTheNearestCellHalfwayToEvenTakenAbsoluteAndCapped) {
    struct Case {
        float x, z;
        bool city;
        int i, j;
    };
    // In the city a cell is x + 19 and z + 22, rounded, made positive and then capped at 24: x =
    // -25 gives -6 and so 6, x = 100 gives 119 and so 24. South of z = -3 the base grid counts
    // instead, with caps of 33 and 18.
    const Case cases[] = {
        {0.5f, 0, true, 20, 22},                              // 19.5 -> the even 20
        {1.5f, 0, true, 20, 22},                              // 20.5 -> the even 20
        {-19.4f, -3, true, 0, 19},                            // the city begins at z = -3
        {-25, 10, true, 6, 24},                               // |-6|; 32 capped at 24
        {100, -3, true, 24, 19},    {-40, -10, false, 2, 2},  // -1.79 -> -2, -2.5 -> the even -2
        {-35, -3.01f, false, 0, 0}, {200, -200, false, 33, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
        // A new officer and a new script for each case, so the counts start from zero.
        platform::SceneObject& officer = Make("Officer");
        // The height of 5 plays no part in choosing the cell.
        officer.GetTransform().SetPosition({c.x, 5, c.z});
        platform::SceneObject& object = Make("Heatmap");
        HeatmapScript& h = object.AddComponent<HeatmapScript>();
        h.playerTransform = platform::Ref<platform::Transform>(&officer.GetTransform());
        Frames(1);
        const auto& city = h.cityMap();
        const auto& base = h.baseMap();
        EXPECT_EQ(c.city ? city[c.i][c.j] : base[c.i][c.j], 1);
        // Both grids are added up, so a position counted in the wrong grid as well, or in two
        // cells, is caught.
        int total = 0;
        for (const auto& row : city)
            for (int v : row) total += v;
        for (const auto& row : base)
            for (int v : row) total += v;
        EXPECT_EQ(total, 1) << "one count per frame";
        // The script goes before the officer, because it holds a reference to his transform.
        engine.DestroyImmediate(object);
        engine.DestroyImmediate(officer);
    }
}

TEST_F(HeatmapTest, SharesAreIntegerPerCentOfAllCellsWithEachGridsLastRowAndColumnLeftOut) {
    HeatmapScript::CityMap city{};
    HeatmapScript::BaseMap base{};
    // With no counts the total is 0. The result is a full list of zeros, so the division by the
    // total must not take place.
    EXPECT_EQ(HeatmapScript::NormalizeFlattenArrays(city, base), std::vector<int>(1170, 0))
        << "nothing counted";
    // The counts are 1, 2 and 1, a total of 4, so a cell with one count has 1 * 100 / 4 = 25 per
    // cent.
    city[0][1] = 1;
    city[24][0] = 2;  // the last row: counted, not sent
    base[32][17] = 1;
    const std::vector<int> values = HeatmapScript::NormalizeFlattenArrays(city, base);
    // 24 rows of 24 from the 25 by 25 city, then 33 rows of 18 from the 34 by 19 base.
    ASSERT_EQ(values.size(), 576u + 594u);
    EXPECT_EQ(values[1], 25);
    // The last value sent is base cell (32, 17), the corner just inside the row and column left
    // out.
    EXPECT_EQ(values.back(), 25);
    int sum = 0;
    for (int v : values) sum += v;
    // The shares sent add up to 50 and not 100: the two counts in the city's last row are part of
    // the total but are not sent.
    EXPECT_EQ(sum, 50);
    const std::vector<std::string> strings = HeatmapScript::ArrToStringList(values);
    ASSERT_EQ(strings.size(), 24u);
    // The first three values, 0, 25 and 0, at two digits each.
    EXPECT_EQ(strings[0].substr(0, 6), "002500");
    // The last string has 40 characters, so from 36 on it holds the final two values, 0 and 25.
    EXPECT_EQ(strings[23].substr(36), "0025");
}

TEST_F(HeatmapTest, EachValueIsTwoDigitsAndFiftyMakeAString) {
    using V = std::vector<std::string>;
    // A single digit gets a leading zero, and 100 becomes 99 because a value has room for two
    // digits only.
    EXPECT_EQ(HeatmapScript::ArrToStringList({5, 42, 99, 100}), (V{"05429999"}));
    EXPECT_EQ(HeatmapScript::ArrToStringList({}), V{});
    // An exact multiple of fifty is the edge case: the string is finished and no empty one may
    // follow.
    const V fifty = HeatmapScript::ArrToStringList(std::vector<int>(50, 7));
    ASSERT_EQ(fifty.size(), 1u) << "no empty remainder";
    EXPECT_EQ(fifty[0].size(), 100u);
    // 1170 is the number of values in a real heatmap: 23 strings of fifty and one with the last
    // 20.
    const V more = HeatmapScript::ArrToStringList(std::vector<int>(1170, 1));
    ASSERT_EQ(more.size(), 24u);
    EXPECT_EQ(more[22].size(), 100u);
    EXPECT_EQ(more[23].size(), 40u);
}

}  // namespace
