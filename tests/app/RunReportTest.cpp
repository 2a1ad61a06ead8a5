// The run report's figures: frame-time percentiles from the fixed bins, the progress line, the
// station's counters and money bookkeeping over a real shield loop with a cashier, a money pile, two
// purchase pads and stat steps, and the city's over a chase: an enemy car rammed to death, its
// criminals caught, let out at a stop, jailed and paying. Over the same loop and chase, any listener
// of the gameplay events hears each happening once, at the step that makes it; and the counts belong
// to one session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgressLine.h"
#include "app/RunReport.h"
#include "game/economy/Resource.h"
#include "game/foundation/GameplayCounters.h"
#include "game/foundation/GameplayEvents.h"
#include "game/movement/JoystickInputSO.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/stacks/RandomizedObjectStack.h"
#include "game/station/StationScene.h"
#include "game/station/StationTestSupport.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "game/vehicles/VehiclesTestSupport.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

// Feeds known frame times to app::FrameTimes and checks the mean, two percentiles and the maximum.
// Bins are a microsecond (0.001 ms) wide at the fast end, so a 0.2 ms frame falls in the bin that
// starts at 0.200 and is reported as its middle, 0.2005.
TEST(FrameTimes, PercentilesAreTheirBinsMiddleAndNeverPassTheSlowestFrame) {
    struct Case {
        // The name goes into the trace, so a failure says which case it came from.
        const char* name;
        std::vector<std::pair<int, double>> samples;  // count, milliseconds
        double mean, p50, p99, max;
    };
    // The figures can be worked by hand. 99 frames of 0.2 ms and one of 5 ms make 24.8 ms over 100
    // frames, a mean of 0.248, and the 99th frame in order is still a fast one. With 980 at 0.25
    // and 20 at 40 the sum is 1045 ms over 1000 frames, and the 990th is a slow one. There the
    // answer is the slowest frame itself, 40.0, not the middle of a wide bin.
    const Case cases[] = {
        {"no frames", {}, 0, 0, 0, 0},
        {"one slow frame among fast ones", {{99, 0.2}, {1, 5.0}}, 0.248, 0.2005, 0.2005, 5.0},
        {"the slowest percent in the coarse bins", {{980, 0.25}, {20, 40.0}}, 1.045, 0.2505, 40.0, 40.0},
        {"slower than the last bin", {{1, 2500.0}}, 2500.0, 2500.0, 2500.0, 2500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::FrameTimes times;
        // Add takes seconds while the table is in milliseconds, hence the division.
        for (const auto& [count, ms] : c.samples)
            for (int i = 0; i < count; ++i) times.Add(ms / 1000.0);
        // The mean and the maximum are held to far tighter limits than the percentiles, so they
        // can't be worked out from the bins: a bin's middle would already be off by up to half a
        // microsecond.
        EXPECT_NEAR(times.MeanMs(), c.mean, 1e-6);
        // Sums of binary fractions may land a bin low: the bins are a microsecond wide.
        EXPECT_NEAR(times.PercentileMs(0.5), c.p50, 0.0011);
        EXPECT_NEAR(times.PercentileMs(0.99), c.p99, 0.0011);
        EXPECT_NEAR(times.MaxMs(), c.max, 1e-9);
    }
}

class GameplayCountersTest : public testing_support::TestWorld {};

TEST_F(GameplayCountersTest, APurchaseIdSeenBeforeIsMadeDistinct) {
    // The number added counts the uses of that id, not the place in the list: the third "pad" is
    // the fourth purchase and becomes "pad#3". A first use keeps its plain id.
    for (const char* id : {"pad", "pad", "stat:1", "pad"}) GameplayEvents::Get().OnPurchase.Invoke(id);
    EXPECT_EQ(GameplayCounters::Get().Purchases(),
              (std::vector<std::string>{"pad", "pad#2", "stat:1", "pad#3"}));
}

TEST(GameplayCounters, TwoSessionsInOneProcessDoNotShareCounts) {
    testsupport::TempDir dataDir;
    app::Options o;
    o.headless = true;
    o.dataDir = dataDir.Path();
    o.assetsDir = SS_ASSETS_DIR;
    {
        // The inner block destroys the first session at its closing brace, before the second is
        // built, and without a call of End. Both are given the same options, so they also share
        // the data directory.
        app::Session first(o);
        ASSERT_TRUE(first.Start());
        GameplayEvents::Get().OnRam.Invoke();
        GameplayEvents::Get().OnPurchase.Invoke("pad");
        // Proves the counter did move in the first session; without it the zero expected from the
        // second would show nothing.
        ASSERT_EQ(GameplayCounters::Get().rams, 1);
    }
    app::Session second(o);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(GameplayCounters::Get().rams, 0);
    EXPECT_TRUE(GameplayCounters::Get().Purchases().empty());
    GameplayEvents::Get().OnPurchase.Invoke("pad");
    EXPECT_EQ(GameplayCounters::Get().Purchases(), std::vector<std::string>{"pad"})
        << "not the first's pad#2";
    testsupport::TempDir dir;
    // The report is asked while the second session is still running, because ToJson reads its
    // figures from that session's engine.
    const auto j = app::RunReport(dir / "report.json", 0, nullptr).ToJson(second.Engine());
    EXPECT_EQ(j["city"]["rams"], 0);
    EXPECT_EQ(j["purchases"], nlohmann::ordered_json::array({"pad"}));
    second.End();
    // The override reaches past this test, so it is taken back before the temporary directory goes
    // out of scope and later tests in the process don't inherit its path.
    platform::ClearDataDirectoryOverride();
}

// Hears every gameplay event of the running engine, as "Name" or "Name(argument)".
class EventLog {
public:
    // Subscribes to the events that exist at this moment, so the engine has to be up already and
    // whatever was raised earlier is not in the log. The handlers and the stops hold the address
    // of this object: a log must stay where it was built and not be copied.
    EventLog() {
        GameplayEvents& e = GameplayEvents::Get();
        Hear(e.OnShieldHandedIn, "ShieldHandedIn");
        Hear(e.OnShieldRepaired, "ShieldRepaired");
        Hear(e.OnShieldDelivered, "ShieldDelivered");
        Hear(e.OnNotePaidOut, "NotePaidOut");
        Hear(e.OnNotePickedUp, "NotePickedUp");
        Hear(e.OnPurchase, "Purchase");
        Hear(e.OnUnlocked, "Unlocked");
        Hear(e.OnEnemyCarDestroyed, "EnemyCarDestroyed");
        Hear(e.OnRam, "Ram");
        Hear(e.OnCriminalCaptured, "CriminalCaptured");
        Hear(e.OnPrisonerReleased, "PrisonerReleased");
        Hear(e.OnPrisonerJailed, "PrisonerJailed");
        Hear(e.OnMoneyFromJail, "MoneyFromJail");
        Hear(e.OnStageLoaded, "StageLoaded");
        Hear(e.OnLevelUp, "LevelUp");
        Hear(e.OnDriverEntered, "DriverEntered");
        Hear(e.OnDriverExited, "DriverExited");
    }
    // Without this a later event would call a handler that writes into a destroyed vector. The
    // stops refer to the events themselves, so the log has to go first; as a local of the test
    // body it does, ahead of the fixture.
    ~EventLog() {
        for (auto& stop : _stops) stop();
    }
    // What was heard since the last call, sorted: the events of one step come in no order that matters.
    // Names in `leaveOut` are not returned (a loop that goes on behind the step).
    std::vector<std::string> Take(const std::set<std::string>& leaveOut = {}) {
        std::vector<std::string> taken;
        // The name is compared without its argument: "Purchase(pad_table_2)" is looked up as
        // "Purchase". A name with no bracket is taken whole, since find then gives npos.
        for (const std::string& heard : _heard)
            if (!leaveOut.count(heard.substr(0, heard.find('(')))) taken.push_back(heard);
        // What was left out is dropped here too, not kept for the next call.
        _heard.clear();
        std::sort(taken.begin(), taken.end());
        return taken;
    }
    // Compares the full text, so an event with an argument has to be asked for with it:
    // "MoneyFromJail(10)" is found, plain "MoneyFromJail" is not.
    long Count(const std::vector<std::string>& taken, const std::string& name) {
        return std::count(taken.begin(), taken.end(), name);
    }

private:
    // Text turns an event's argument into a string the log owns. A string_view may point at memory
    // that is gone after the call, so its characters are copied.
    static std::string Text(std::string_view v) { return std::string(v); }
    static std::string Text(int v) { return std::to_string(v); }
    template <class... A>
    void Hear(platform::Event<A...>& event, std::string name) {
        // The log and the event's address together are the key of the subscription. An event
        // without arguments needs its own branch, since an empty comma fold is void and can't be
        // joined to a string. Otherwise the fold's value is the text of the last argument, which
        // for an event with one argument is all of it.
        event.Subscribe(this, &event, [this, name](A... a) {
            if constexpr (sizeof...(A) == 0)
                _heard.push_back(name);
            else
                _heard.push_back(name + "(" + (Text(a), ...) + ")");
        });
        // Keeps the matching unsubscribe beside each subscribe, so a new Hear line in the
        // constructor needs nothing added to the destructor. The event is held by reference and
        // the same pair of keys is used.
        _stops.push_back([this, &event] { event.Unsubscribe(this, &event); });
    }
    std::vector<std::string> _heard;
    std::vector<std::function<void()>> _stops;
};

// Works on its own copy, so an expected list can be written in the order of the story and still be
// compared with what Take returns sorted.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// One row of a scenario: what to call it in a failure, what to do, and exactly what must be heard
// meanwhile. An empty list means that nothing may be heard.
struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
};

std::string ReadAll(std::FILE* f) {
    // Rewinding also flushes what was written, which C asks for between writing and reading the
    // same stream. Reading on to the end leaves the position there, so the next write is added
    // after the text already read.
    std::rewind(f);
    std::string text;
    // The character is kept in an int because EOF has to stay distinct from each possible byte.
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    return text;
}

TEST(ProgressLine, OnATerminalTheLineIsRedrawnInPlaceAtMostFourTimesASecond) {
    std::FILE* terminal = std::tmpfile();
    ASSERT_TRUE(terminal);
    // The moments are made up from this one and handed to the line, so the test needs no waiting
    // and doesn't depend on the machine's speed.
    const auto start = app::ProgressLine::Clock::now();
    app::ProgressLine line(100, terminal);
    line.Update(60, 1.0, start + std::chrono::milliseconds(100));
    EXPECT_EQ(ReadAll(terminal), "") << "too soon after the start";
    // 300 ms after the start the quarter second is over and the line is drawn: 5 s of 100 s is 5%.
    line.Update(300, 5.0, start + std::chrono::milliseconds(300));
    const std::string first = ReadAll(terminal);
    // rfind with position 0 looks at the very beginning alone, so this means "starts with". The
    // leading carriage return is what takes the cursor back over the old line.
    EXPECT_EQ(first.rfind("\rgame time 5 s of 100 s (5%) | ", 0), 0u) << first;
    EXPECT_NE(first.find(" frames/s"), std::string::npos) << first;
    EXPECT_EQ(first.find('\n'), std::string::npos) << "the line is rewritten, not added to";
    line.Update(310, 5.2, start + std::chrono::milliseconds(400));
    EXPECT_EQ(ReadAll(terminal), first) << "a quarter second has not passed";
    line.Update(600, 10.0, start + std::chrono::milliseconds(600));
    // 50 ms after the last drawing, so this update by itself is too early to be shown.
    line.Update(660, 11.0, start + std::chrono::milliseconds(650));
    // Finish draws the latest figures whatever the time since the last drawing. Otherwise the line
    // would stay at 10 s although the run got to 11 s.
    line.Finish(start + std::chrono::milliseconds(700));
    const std::string all = ReadAll(terminal);
    EXPECT_NE(all.find("\rgame time 10 s of 100 s (10%)"), std::string::npos) << all;
    EXPECT_NE(all.find("\rgame time 11 s of 100 s (11%)"), std::string::npos) << "where the run stopped";
    EXPECT_EQ(all.back(), '\n') << "what follows starts on its own line";
    std::fclose(terminal);
}

// The shield loop's world with a customer added. The officer waits far away at (100, 0, 100) and
// does something when a test puts him on a zone, so each pickup and purchase happens at a moment
// the test chooses.
class RunReportStation : public station_test::StationWorld {
protected:
    // The officer (a money picker and source), a zone that hands him the till's notes, a pad saved
    // under its own key and one that saves nothing but unlocks a kiosk.
    static std::string Extras() {
        // Shared by both pads. It ends in a comma because more components follow it in each list.
        const std::string padTrigger = R"(
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "GenericInterface",
                 "_genericTypeInfo": {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames": ["Demo_MoneyObject"]}},)";
        // Starts with a comma because it is appended to the station's own list of objects. The
        // pads are 10 apart and 2 wide, so standing on one can't touch the other.
        return R"(,
            {"name": "Officer", "position": [100, 0, 100], "components": [
                {"type": "SphereCollider", "radius": 0.3},
                {"type": "Demo_MoneyObjectPicker", "_moneyResource": {"asset": "Money"}, "_animate": false},
                {"type": "Demo_MoneySource", "_resource": {"asset": "Money"}}]},
            {"name": "TillZone", "position": [10, 0, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 2, 1.5]},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Demo_MoneyObjectPicker"},
                {"type": "Demo_PickupableMoneyObjectStack", "_stack": {"ref": "Till", "component": "MoneyStack"},
                 "_trigger": {"ref": "TillZone", "component": "SimpleTrigger"}}]},
            {"name": "Kiosk", "components": [{"type": "UnlockableObject", "_databaseId": "unlock_kiosk"}]},
            {"name": "TablePad", "position": [-10, 0, 20], "components": [)" +
               padTrigger + R"(
                {"type": "Demo_MoneyCollector", "_trigger": {"ref": "TablePad", "component": "SimpleTrigger"},
                 "_resource": {"asset": "Money"}, "_neededValue": {"useValue": true, "_value": 20},
                 "_duration": 0.1, "_rotationDuration": 0.1},
                {"type": "ResourceCollectorSaveHandler", "_databaseKey": "pad_table_2"}]},
            {"name": "KioskPad", "position": [-20, 0, 20], "components": [)" +
               padTrigger + R"(
                {"type": "Demo_MoneyCollector", "_trigger": {"ref": "KioskPad", "component": "SimpleTrigger"},
                 "_resource": {"asset": "Money"}, "_neededValue": {"useValue": true, "_value": 10},
                 "_duration": 0.1, "_rotationDuration": 0.1,
                 "CollectCompleteEvent": [{"target": {"ref": "Kiosk", "component": "UnlockableObject"}, "operation": "Unlock"}]}]})";
    }

    Resource& Money() { return *platform::AssetDatabase::Instance().Find<Resource>("Money"); }
    const GameplayCounters& Counters() { return GameplayCounters::Get(); }

    // Takes the place from the pad itself and waits, up to a limit, until it has collected its
    // whole price. The officer must hold enough money beforehand, otherwise this returns false. He
    // is moved away in both cases, so he doesn't stand on the pad during the next step.
    bool BuyOnPad(const std::string& pad) {
        Put("Officer", Object(pad).GetTransform().Position());
        const bool bought = FramesUntil([&] { return On<Demo_MoneyCollector>(pad)->IsCollected(); }, 10);
        Put("Officer", Away());
        return bought;
    }
};

TEST_F(RunReportStation, TheCountersAndTheMoneyAddUpOverTheShieldLoopAndThePurchases) {
    BuildScene(station_test::Station() + Extras());
    ASSERT_TRUE(FramesUntil([&] { return Counters().notesPaidOut >= 5; }, 60)) << "the first policeman paid";
    Frames(10);  // his last note lands
    // Shields may still be on their way between the stages, so the three counts can differ, but a
    // later stage can't be ahead of an earlier one.
    EXPECT_GE(Counters().shieldsHandedIn, Counters().shieldsRepaired);
    EXPECT_GE(Counters().shieldsRepaired, Counters().shieldsDelivered);
    EXPECT_GE(Counters().shieldsDelivered, 1);
    const int onTill = On<MoneyStack>("Till")->ObjectCount();
    EXPECT_EQ(Counters().notesPaidOut, onTill) << "nothing was picked up yet";
    EXPECT_EQ(Counters().notesPickedUp, 0);

    Put("Officer", station_test::Vec3(10, 0, 0));
    Put("Officer", Away());
    EXPECT_EQ(Counters().notesPickedUp, onTill);
    EXPECT_EQ(Money().Amount(), 5 * onTill) << "five per note";
    // Nothing has been spent yet, so the amount held and the total gained are still the same, 25
    // for five notes. They part at the first purchase.
    EXPECT_EQ(Money().Gained(), 5 * onTill);

    // A raise through SetAmount is counted as gained too. The 500 alone covers the 430 spent
    // below, so the test doesn't depend on how many notes the till held.
    Money().SetAmount(Money().Amount() + 500);  // any other income
    ASSERT_TRUE(BuyOnPad("TablePad"));
    ASSERT_TRUE(BuyOnPad("KioskPad"));
    auto& upgrades = platform::AssetDatabase::Instance()
                         .Find<StatSystem::StatUpgradeSystem>("StatUpgradeSystem")
                         ->Upgrades();
    auto carry =
        std::find_if(upgrades.begin(), upgrades.end(), [](auto& u) { return u.Id() == "carry_capacity"; });
    ASSERT_NE(carry, upgrades.end());
    carry->Upgrade();
    carry->Upgrade();
    // The spent total and the list of purchases further down both rest on these two steps having
    // gone through.
    ASSERT_EQ(carry->CurrentUpgradeIndex(), 2) << "both steps (100, then 300) were affordable";

    testsupport::TempDir dir;
    // Made after everything has happened and still complete: the report reads the counters and the
    // money when asked and doesn't gather them itself.
    app::RunReport report(dir / "report.json", 0, nullptr);
    const auto j = report.ToJson(engine);
    // No frame runs between ToJson and these checks, so the live counters still match although the
    // shield loop went on during the purchases.
    EXPECT_EQ(j["shields"]["handedIn"], Counters().shieldsHandedIn);
    EXPECT_EQ(j["shields"]["repaired"], Counters().shieldsRepaired);
    EXPECT_EQ(j["shields"]["delivered"], Counters().shieldsDelivered);
    EXPECT_EQ(j["notes"]["paidOut"], Counters().notesPaidOut);
    // Compared with the count from the pickup, not with the notes paid out, which may have grown
    // since.
    EXPECT_EQ(j["notes"]["pickedUp"], onTill);

    const auto& money = j["money"];
    EXPECT_EQ(money["starting"], 0);
    EXPECT_EQ(money["earned"], 5 * onTill + 500);
    // The two pads and the two stat steps, 430 in all. With five notes that leaves 25 + 500 - 430
    // = 95 held.
    EXPECT_EQ(money["spent"], 20 + 10 + 100 + 300);
    EXPECT_EQ(money["held"], Money().Amount());
    EXPECT_EQ(money["earned"].get<long>() - money["spent"].get<long>(),
              money["held"].get<long>() - money["starting"].get<long>());

    EXPECT_EQ(money["fromJail"], 0);
    // The object is compared whole, so a figure added to the city's part of the report has to be
    // added here as well.
    EXPECT_EQ(j["city"], (nlohmann::ordered_json{{"enemyCarsDestroyed", 0},
                                                 {"rams", 0},
                                                 {"criminalsCaptured", 0},
                                                 {"criminalsUncaught", 0},
                                                 {"prisonersReleased", 0},
                                                 {"prisonersJailed", 0},
                                                 {"xpEarned", 0},
                                                 {"xpLevelIndex", 0},
                                                 {"stageIndex", 0}}))
        << "a station without the city";

    const auto purchases = j["purchases"].get<std::vector<std::string>>();
    // In the order bought. A pad with a save key is listed by that key, a pad without one by the
    // id of what it unlocks, and a stat by its id and the step reached.
    EXPECT_EQ(purchases, (std::vector<std::string>{"pad_table_2", "unlock_kiosk", "carry_capacity:1",
                                                   "carry_capacity:2"}));

    EXPECT_GE(j["pools"]["ShieldObjectPool"].get<int>(), 1);
    EXPECT_GE(j["pools"]["Demo_MoneyObjectPool"].get<int>(), onTill);
    EXPECT_TRUE(j["pools"].contains("PlayableManager:fade_text"));
    EXPECT_TRUE(j["allocationsPerFrame"].is_null()) << "not counted here";
    // This report was not told of any frames, although the world ran many.
    EXPECT_EQ(j["frames"], 0);
}

TEST_F(RunReportStation, AListenerHearsEachHappeningOfTheStationOnce) {
    BuildScene(station_test::Station() + Extras());
    EventLog heard;
    ASSERT_TRUE(FramesUntil([&] { return On<MoneyStack>("Till")->ObjectCount() >= 5; }, 60))
        << "the first policeman paid";
    Frames(10);  // his last note lands
    // Taking the loop's events here also empties the log, so the steps below start from nothing.
    const std::vector<std::string> loop = heard.Take();
    const long onTill = On<MoneyStack>("Till")->ObjectCount();
    EXPECT_EQ(heard.Count(loop, "NotePaidOut"), onTill) << "once per note on the till";
    EXPECT_GE(heard.Count(loop, "ShieldHandedIn"), heard.Count(loop, "ShieldRepaired"));
    EXPECT_GE(heard.Count(loop, "ShieldRepaired"), heard.Count(loop, "ShieldDelivered"));
    EXPECT_GE(heard.Count(loop, "ShieldDelivered"), 1);

    Money().SetAmount(Money().Amount() + 500);
    auto& upgrades = platform::AssetDatabase::Instance()
                         .Find<StatSystem::StatUpgradeSystem>("StatUpgradeSystem")
                         ->Upgrades();
    auto carry =
        std::find_if(upgrades.begin(), upgrades.end(), [](auto& u) { return u.Id() == "carry_capacity"; });
    ASSERT_NE(carry, upgrades.end());
    // The steps run in this order and build on each other: the second stat step needs the first.
    // The pickup expects one event for each note counted just before, since no frame runs in
    // between.
    const std::vector<Step> steps = {
        {"picking up the till's notes",
         [&] {
             Put("Officer", station_test::Vec3(10, 0, 0));
             Put("Officer", Away());
         },
         std::vector<std::string>(static_cast<size_t>(onTill), "NotePickedUp")},
        {"buying the table's pad", [&] { EXPECT_TRUE(BuyOnPad("TablePad")); }, {"Purchase(pad_table_2)"}},
        {"buying the kiosk's pad, which unlocks it",
         [&] { EXPECT_TRUE(BuyOnPad("KioskPad")); },
         {"Purchase(unlock_kiosk)", "Unlocked(unlock_kiosk)"}},
        {"a stat step", [&] { carry->Upgrade(); }, {"Purchase(carry_capacity:1)"}},
        {"the next stat step", [&] { carry->Upgrade(); }, {"Purchase(carry_capacity:2)"}},
    };
    // The shield loop goes on behind the steps: its events are left out of theirs.
    const std::set<std::string> behind = {"ShieldHandedIn", "ShieldRepaired", "ShieldDelivered",
                                          "NotePaidOut"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // An exact match: an event heard twice, or one that belongs to another step, fails just as
        // a missing one does.
        EXPECT_EQ(heard.Take(behind), Sorted(step.heard));
    }
}

// The city: the police car from its prefab (with the ram added), an officer who drives it and picks up
// notes, the criminals' pool, room for the capacity stat's 2 carried prisoners, experience levels at
// 0 and 40, a parking stop at (14, 0, 0) and the jail, whose pile the officer picks up at (0, 0, -12).
class RunReportCity : public vehicles_test::VehiclesWorld {
protected:
    using Vec3 = platform::Vec3;

    // Builds the whole city for one test and runs two frames before the test acts. The ram is
    // added to the car here, on top of its prefab, and the officer's row names him as its own
    // first entry.
    void Build() {
        BuildJailScene(vehicles_test::Ground() + R"(
            {"name": "CarSurface", "components": [{"type": "NavMeshSurface", "agentTypeName": "Car"}]},
            {"name": "CriminalPool", "components": [
                {"type": "EnemyResourcePool", "_pooledObject": {"prefab": "prefabs/Criminal.json"}, "_startSize": 4}]},
            {"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
                "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": "prisoners", "_maxLevel": 3}]},
            {"name": "XP", "components": [{"type": "XPManager", "_xpResource": {"asset": "Experience"},
                "_levels": [{"Level": 1, "XpThreshold": 0}, {"Level": 2, "XpThreshold": 40},
                            {"Level": 3, "XpThreshold": 1000}]}]},
            {"name": "Officer", "position": [-10, 0.5, 0], "components": [
                {"type": "SphereCollider", "radius": 0.3},
                {"type": "RowDirector", "enemyPrisoners": [{"ref": "Officer"}]},
                {"type": "Driver"},
                {"type": "Demo_MoneyObjectPicker", "_moneyResource": {"asset": "Money"}, "_animate": false}]},
            {"prefab": "prefabs/PoliceCar.json", "name": "Car", "components": [{"type": "EnemyCarDestroyer"}]},
            {"name": "Stop", "position": [14, 0, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 6], "center": [0, 1.5, 0]},
                {"type": "CarStop", "_alignPosition": {"ref": "Stop/Align"}, "_jumpOutPosition": {"ref": "Stop/JumpOut"}}],
             "children": [{"name": "Align", "position": [0, 0, 0.5], "rotation": [0, 90, 0]},
                          {"name": "JumpOut", "position": [0, 0, -4]}]},
            {"name": "PileZone", "position": [0, 0, -12], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 2, 1.5]},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Demo_MoneyObjectPicker"},
                {"type": "Demo_PickupableMoneyObjectStack", "_stack": {"ref": "Jail/Pile", "component": "MoneyStack"},
                 "_trigger": {"ref": "PileZone", "component": "SimpleTrigger"}}]},)" +
                       vehicles_test::JailObject());
        Frames(2);
    }
    Car& TheCar() { return *On<Car>("Car"); }
    // A level-2 enemy car from its prefab, standing: 4 hit points, three criminals of level 2 (25 XP
    // and three notes of 10 each).
    EnemyCar* Enemy(Vec3 position) {
        std::vector<platform::DataError> errors;
        platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/EnemyCar.json", errors);
        // An ASSERT can't be used in a function that returns a value, so a failed load is recorded
        // and null is returned.
        EXPECT_TRUE(templ) << (errors.empty() ? std::string("?") : errors[0].ToString());
        if (!templ) return nullptr;
        auto* car =
            platform::Instantiate(*templ, position, platform::Quat(1, 0, 0, 0)).GetComponent<EnemyCar>();
        // The level is set before the car has lived through a frame; the tests then run one before
        // they ram it.
        car->SetLevel(2);
        return car;
    }
    const GameplayCounters& Counters() { return GameplayCounters::Get(); }
};

TEST_F(RunReportCity, AChaseFromTheRamToTheJailIsCountedOnceAtEachStepAndTheJailsMoneyAddsUp) {
    Build();
    EnemyCar* enemy = Enemy(Vec3(-20, 0, -20));
    Frames(1);

    // Two rams at any speed cost two hit points each; one while stunned and one on the wreck do not count.
    enemy->GetHit(Vec3(0, 1, 1), 1, &TheCar(), 0);
    // Four hit points, two lost per ram: the first leaves 2, this one is ignored, and the one
    // after the wait brings it to 0.
    enemy->GetHit(Vec3(0, 1, 1), 1, &TheCar(), 0);
    EXPECT_EQ(Counters().rams, 1) << "stunned";
    // Long enough for the stun to pass, so that the next ram counts.
    Seconds(1.1);
    enemy->GetHit(Vec3(0, 1, 1), 1, &TheCar(), 0);
    ASSERT_TRUE(enemy->IsDead());
    enemy->GetHit(Vec3(0, 1, 1), 1, &TheCar(), 0);
    enemy->Die();
    // Two of the three criminals fly into the car (room for two); the third lies uncaught.
    Seconds(2.5);
    // One count per prisoner level, starting at level 1: two of level 2 and none of the others.
    ASSERT_EQ(PrisonerResourceManager::Instance()->PrisonerLevels(), (std::vector<int>{0, 2, 0}));

    // In, to the stop, out, and the carried two let out into the officer's row.
    Put("Officer", Vec3(-2.6f, 0.5f, 0.4f));
    // Waits for both, as the officer's own object is switched off while he drives.
    ASSERT_TRUE(FramesUntil([&] { return TheCar().IsDriven() && !Object("Officer").ActiveSelf(); }, 3));
    auto& stick = *platform::AssetDatabase::Instance().Find<JoystickInputSO>("JoystickInput");
    stick.SetDirection({1, 0});
    ASSERT_TRUE(FramesUntil([&] { return TheCar().carStop.Get() != nullptr; }, 6)) << "reached the stop";
    // The stick keeps its direction until told otherwise, so it is let go before the car is given
    // time to come to rest.
    stick.SetDirection({0, 0});
    Seconds(2);
    TheCar().ReleaseDriver();
    Seconds(1);
    TheCar().Releaser()->ReleasePrisoners();
    auto* row = On<RowDirector>("Officer");
    // The prisoners reach the row some time after the release, and the walk to the jail needs both
    // of them in it.
    ASSERT_TRUE(FramesUntil([&] { return row->PrisonerCount() == 2; }, 3));

    // The officer walks them into the jail; each pays three notes of 10 onto the pile.
    auto* pile = On<MoneyStack>("Jail/Pile");
    Put("Officer", Vec3(20, 0, -6));
    // Two prisoners with three notes each.
    ASSERT_TRUE(FramesUntil([&] { return pile->ObjectCount() == 6; }, 20));
    Frames(10);  // the last note lands
    EXPECT_EQ(Counters().notesPickedUp, 0);
    Put("Officer", Vec3(0, 0, -12));
    Put("Officer", Away());
    EXPECT_EQ(Counters().notesPickedUp, 6);

    // Whatever runs the stages says which one it loaded.
    GameplayEvents::Get().OnStageLoaded.Invoke(3);

    testsupport::TempDir dir;
    app::RunReport report(dir / "report.json", 0, nullptr);
    const auto j = report.ToJson(engine);
    // Of the three criminals two are captured and one stays uncaught. The two give 25 XP each, and
    // 50 is past the threshold of 40, so the level index is 1, counted from 0. The stage index
    // comes from the event alone.
    EXPECT_EQ(j["city"], (nlohmann::ordered_json{{"enemyCarsDestroyed", 1},
                                                 {"rams", 2},
                                                 {"criminalsCaptured", 2},
                                                 {"criminalsUncaught", 1},
                                                 {"prisonersReleased", 2},
                                                 {"prisonersJailed", 2},
                                                 {"xpEarned", 50},
                                                 {"xpLevelIndex", 1},
                                                 {"stageIndex", 3}}))
        << j["city"].dump();
    EXPECT_EQ(j["notes"]["paidOut"], 6) << "the prisoners' notes are notes paid out";
    EXPECT_EQ(j["notes"]["pickedUp"], 6);
    const auto& money = j["money"];
    // Money from the jail is a part of what was earned, not an addition to it: the same six notes
    // of 10 stand in both figures, and adding them up would give 120.
    EXPECT_EQ(money["fromJail"], 60);
    EXPECT_EQ(money["earned"], 60) << "credited once, when picked up";
    EXPECT_EQ(money["held"], 60);
    EXPECT_EQ(money["earned"].get<long>() - money["spent"].get<long>(),
              money["held"].get<long>() - money["starting"].get<long>());
}

TEST_F(RunReportCity, AListenerHearsEachStepOfAChaseOnceAtTheStepThatMakesIt) {
    Build();
    EnemyCar* enemy = Enemy(Vec3(-20, 0, -20));
    Frames(1);
    // Starts listening once the enemy car stands, so that setting up the scene is not part of the
    // first step.
    EventLog heard;
    auto ram = [&] { enemy->GetHit(Vec3(0, 1, 1), 1, &TheCar(), 0); };
    auto& stick = *platform::AssetDatabase::Instance().Find<JoystickInputSO>("JoystickInput");
    auto* row = On<RowDirector>("Officer");
    // Two jailed, then each of the six notes heard twice over: once as a note paid out and once
    // with its worth as money from the jail.
    const std::vector<std::string> jailedTwoPayingThreeEach = {
        "PrisonerJailed",    "PrisonerJailed",    "NotePaidOut",       "NotePaidOut",
        "NotePaidOut",       "NotePaidOut",       "NotePaidOut",       "NotePaidOut",
        "MoneyFromJail(10)", "MoneyFromJail(10)", "MoneyFromJail(10)", "MoneyFromJail(10)",
        "MoneyFromJail(10)", "MoneyFromJail(10)"};
    // One chase cut into steps, each going on from where the last one stopped. A wait belongs to
    // the step it is written in, so an event that comes late is charged to that step. LevelUp
    // carries the level's index, which is 1 for the second level.
    const std::vector<Step> steps = {
        {"a ram", ram, {"Ram"}},
        {"a ram while it is stunned", ram, {}},
        // Two of its three criminals are sent flying into the car (room for two), and what they are
        // worth takes the officer to the second level.
        {"the ram that wrecks it",
         [&] {
             Seconds(1.1);
             ram();
         },
         {"Ram", "EnemyCarDestroyed", "CriminalCaptured", "CriminalCaptured", "LevelUp(1)"}},
        {"a ram on the wreck, and dying again",
         [&] {
             ram();
             enemy->Die();
         },
         {}},
        {"the criminals land", [&] { Seconds(2.5); }, {}},
        {"getting in",
         [&] {
             Put("Officer", Vec3(-2.6f, 0.5f, 0.4f));
             EXPECT_TRUE(FramesUntil([&] { return TheCar().IsDriven(); }, 3));
         },
         {"DriverEntered"}},
        {"driving to the stop",
         [&] {
             stick.SetDirection({1, 0});
             EXPECT_TRUE(FramesUntil([&] { return TheCar().carStop.Get() != nullptr; }, 6));
             stick.SetDirection({0, 0});
             Seconds(2);
         },
         {}},
        {"getting out", [&] { TheCar().ReleaseDriver(); }, {"DriverExited"}},
        {"letting the two out into the officer's row",
         [&] {
             // The pause after getting out lies in this step, so anything the exit raised late
             // would show up here as an extra event.
             Seconds(1);
             TheCar().Releaser()->ReleasePrisoners();
             EXPECT_TRUE(FramesUntil([&] { return row->PrisonerCount() == 2; }, 3));
         },
         {"PrisonerReleased", "PrisonerReleased"}},
        {"walking them into the jail, where each pays three notes of 10",
         [&] {
             Put("Officer", Vec3(20, 0, -6));
             EXPECT_TRUE(FramesUntil([&] { return On<MoneyStack>("Jail/Pile")->ObjectCount() == 6; }, 20));
             // Lets the last note land inside this step, so that nothing of the payment spills
             // into the pickup.
             Frames(10);
         },
         jailedTwoPayingThreeEach},
        {"picking the notes up",
         [&] {
             Put("Officer", Vec3(0, 0, -12));
             Put("Officer", Away());
         },
         std::vector<std::string>(6, "NotePickedUp")},
    };
    // A failed expectation inside a step doesn't stop the loop, and the later steps then fail as
    // well: read the first failure.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Nothing is left out here, unlike at the station: no other loop is expected to raise
        // events behind the chase.
        EXPECT_EQ(heard.Take(), Sorted(step.heard));
    }
}

}  // namespace
