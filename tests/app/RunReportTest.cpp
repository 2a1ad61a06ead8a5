// The run report's figures: frame-time percentiles from the fixed bins, the progress line, and the
// station's counters and money bookkeeping over a real shield loop with a cashier, a money pile, two
// purchase pads and stat steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/ProgressLine.h"
#include "app/RunReport.h"
#include "game/economy/Resource.h"
#include "game/foundation/GameplayCounters.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/stacks/RandomizedObjectStack.h"
#include "game/station/StationScene.h"
#include "game/station/StationTestSupport.h"
#include "support/TempDir.h"

namespace {

TEST(FrameTimes, PercentilesAreTheirBinsMiddleAndNeverPassTheSlowestFrame) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> samples;  // count, milliseconds
        double mean, p50, p99, max;
    };
    const Case cases[] = {
        {"no frames", {}, 0, 0, 0, 0},
        {"one slow frame among fast ones", {{99, 0.2}, {1, 5.0}}, 0.248, 0.2005, 0.2005, 5.0},
        {"the slowest percent in the coarse bins", {{980, 0.25}, {20, 40.0}}, 1.045, 0.2505, 40.0, 40.0},
        {"slower than the last bin", {{1, 2500.0}}, 2500.0, 2500.0, 2500.0, 2500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::FrameTimes times;
        for (const auto& [count, ms] : c.samples)
            for (int i = 0; i < count; ++i) times.Add(ms / 1000.0);
        EXPECT_NEAR(times.MeanMs(), c.mean, 1e-6);
        // Sums of binary fractions may land a bin low: the bins are a microsecond wide.
        EXPECT_NEAR(times.PercentileMs(0.5), c.p50, 0.0011);
        EXPECT_NEAR(times.PercentileMs(0.99), c.p99, 0.0011);
        EXPECT_NEAR(times.MaxMs(), c.max, 1e-9);
    }
}

TEST(GameplayCounters, APurchaseIdSeenBeforeIsMadeDistinct) {
    GameplayCounters::Reset();
    for (const char* id : {"pad", "pad", "stat:1", "pad"}) GameplayCounters::Current().AddPurchase(id);
    EXPECT_EQ(GameplayCounters::Current().Purchases(),
              (std::vector<std::string>{"pad", "pad#2", "stat:1", "pad#3"}));
    GameplayCounters::Reset();
    EXPECT_TRUE(GameplayCounters::Current().Purchases().empty());
}

std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    return text;
}

TEST(ProgressLine, OnATerminalTheLineIsRedrawnInPlaceAtMostFourTimesASecond) {
    std::FILE* terminal = std::tmpfile();
    ASSERT_TRUE(terminal);
    const auto start = app::ProgressLine::Clock::now();
    app::ProgressLine line(100, terminal);
    line.Update(60, 1.0, start + std::chrono::milliseconds(100));
    EXPECT_EQ(ReadAll(terminal), "") << "too soon after the start";
    line.Update(300, 5.0, start + std::chrono::milliseconds(300));
    const std::string first = ReadAll(terminal);
    EXPECT_EQ(first.rfind("\rgame time 5 s of 100 s (5%) | ", 0), 0u) << first;
    EXPECT_NE(first.find(" frames/s"), std::string::npos) << first;
    EXPECT_EQ(first.find('\n'), std::string::npos) << "the line is rewritten, not added to";
    line.Update(310, 5.2, start + std::chrono::milliseconds(400));
    EXPECT_EQ(ReadAll(terminal), first) << "a quarter second has not passed";
    line.Update(600, 10.0, start + std::chrono::milliseconds(600));
    line.Update(660, 11.0, start + std::chrono::milliseconds(650));
    line.Finish(start + std::chrono::milliseconds(700));
    const std::string all = ReadAll(terminal);
    EXPECT_NE(all.find("\rgame time 10 s of 100 s (10%)"), std::string::npos) << all;
    EXPECT_NE(all.find("\rgame time 11 s of 100 s (11%)"), std::string::npos) << "where the run stopped";
    EXPECT_EQ(all.back(), '\n') << "what follows starts on its own line";
    std::fclose(terminal);
}

class RunReportStation : public station_test::StationWorld {
protected:
    void SetUp() override {
        StationWorld::SetUp();
        GameplayCounters::Reset();
    }

    // The officer (a money picker and source), a zone that hands him the till's notes, a pad saved
    // under its own key and one that saves nothing but unlocks a kiosk.
    static std::string Extras() {
        const std::string padTrigger = R"(
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "GenericInterface",
                 "_genericTypeInfo": {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames": ["Demo_MoneyObject"]}},)";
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
    const GameplayCounters& Counters() { return GameplayCounters::Current(); }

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
    EXPECT_EQ(Money().Gained(), 5 * onTill);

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
    ASSERT_EQ(carry->CurrentUpgradeIndex(), 2) << "both steps (100, then 300) were affordable";

    testsupport::TempDir dir;
    app::RunReport report(dir / "report.json", 0, nullptr);
    const auto j = report.ToJson(engine);
    EXPECT_EQ(j["shields"]["handedIn"], Counters().shieldsHandedIn);
    EXPECT_EQ(j["shields"]["repaired"], Counters().shieldsRepaired);
    EXPECT_EQ(j["shields"]["delivered"], Counters().shieldsDelivered);
    EXPECT_EQ(j["notes"]["paidOut"], Counters().notesPaidOut);
    EXPECT_EQ(j["notes"]["pickedUp"], onTill);

    const auto& money = j["money"];
    EXPECT_EQ(money["starting"], 0);
    EXPECT_EQ(money["earned"], 5 * onTill + 500);
    EXPECT_EQ(money["spent"], 20 + 10 + 100 + 300);
    EXPECT_EQ(money["held"], Money().Amount());
    EXPECT_EQ(money["earned"].get<long>() - money["spent"].get<long>(),
              money["held"].get<long>() - money["starting"].get<long>());

    const auto purchases = j["purchases"].get<std::vector<std::string>>();
    EXPECT_EQ(purchases, (std::vector<std::string>{"pad_table_2", "unlock_kiosk", "carry_capacity:1",
                                                   "carry_capacity:2"}));

    EXPECT_GE(j["pools"]["ShieldObjectPool"].get<int>(), 1);
    EXPECT_GE(j["pools"]["Demo_MoneyObjectPool"].get<int>(), onTill);
    EXPECT_TRUE(j["pools"].contains("PlayableManager:fade_text"));
    EXPECT_TRUE(j["allocationsPerFrame"].is_null()) << "not counted here";
    EXPECT_EQ(j["frames"], 0);
}

}  // namespace
