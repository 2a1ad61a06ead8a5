/*
 * Checks the stat ladders beneath the menu: each stat has a list of steps, the first one free, and
 * buying the next takes its price from a resource and puts the step's value into the stat. Most
 * tests drive the real start, save and restart through the shared world, then compare the step
 * index, the stat value, the resource amounts and the saved JSON, so the four cannot drift apart.
 * Saved steps are tried in range, out of range and for stats the game does not know. Broken data
 * is covered too, and the last test loads the configuration files of the game itself and checks
 * the rules a ladder must keep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/foundation/ValueReference.h"
#include "game/progression/ProgressionTestSupport.h"

namespace progression_test {
namespace {

TEST(StatIntValue, RoundsToTheNearestIntegerAndHalvesToTheEvenOne) {
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The value 0.49999997 guards
    // against rounding by adding 0.5: in float that sum becomes 1 and the result would be 1. NaN
    // gives 0, and values beyond the int range stop at its ends, because a plain cast of them is
    // undefined in C++.
    const std::pair<float, int> cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {1.5f, 2},
        {2.4999f, 2},
        {2.5001f, 3},
        {2.0f, 2},
        {-0.4f, 0},
        {0.49999997f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e20f, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
    };
    for (auto [value, expected] : cases) {
        Stat stat;
        stat.SetValue(value);
        EXPECT_EQ(stat.IntValue(), expected) << value;
    }
}

TEST_F(ProgressionWorld, ANewGameStartsEveryStatAtItsFirstStepFreeAndSavesIt) {
    Money().InitializeValue(0);
    Start();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 0);
    EXPECT_FLOAT_EQ(Capacity().Stat()->Value(), 2.0f) << "the first step's value, not the asset's own";
    EXPECT_EQ(Capacity().Stat()->Id(), "car_capacity");
    EXPECT_FLOAT_EQ(Speed().Stat()->Value(), 4.0f);
    EXPECT_EQ(Money().Amount(), 0) << "the first step's price is never paid";
    // Giving the stats their free first step is not a change worth saving, so the flag stays down.
    // That is why the save has to be forced below.
    EXPECT_FALSE(Manager().IsDirty());
    EXPECT_EQ(Capacity().CurrentUpgrade()->UpgradeName(), "Level 1");
    EXPECT_EQ(Capacity().NextUpgrade()->UpgradeName(), "Level 2");
    EXPECT_EQ(Capacity().MaxUpgradeIndex(), 2);

    SaveManager::ForceSave();
    // Steps are saved as indexes by stat id, counting from 0, not as stat values. Both stats are
    // in the file although nothing was bought.
    EXPECT_EQ(ReadSave()["gameData"]["statUpgradeData"]["upgrades"],
              (persistence_test::Json{{"car_capacity", 0}, {"officer_speed", 0}}));
}

TEST_F(ProgressionWorld, BuyingStepsPaysTheirPricesRaisesTheStatAndSurvivesARestart) {
    Start();
    int upgrades = 0;
    // Both listeners are added after the start, so the free first step is not recorded; the lists
    // hold purchases only.
    Capacity().OnUpgrade.Subscribe(this, this, [&] { ++upgrades; });
    std::vector<float> values;
    Capacity().Stat()->ValueChanged.Subscribe(this, this, [&](float v) { values.push_back(v); });

    Money().SetAmount(99);
    // Clears what the money change may have set, so the flag checked below speaks for the refused
    // Upgrade alone. The same is done before the successful purchase.
    Manager().SetDirty(false);
    EXPECT_FALSE(Capacity().CanAffordUpgrade());
    // Upgrade checks the price itself; a caller need not ask CanAffordUpgrade first. A refusal
    // leaves the index, the money, the events and the dirty flag as they were.
    Capacity().Upgrade();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 0) << "one short of the price buys nothing";
    EXPECT_EQ(Money().Amount(), 99);
    EXPECT_EQ(upgrades, 0);
    EXPECT_FALSE(Manager().IsDirty());

    // More than the price of 100, so that the remaining 20 shows that exactly the price was taken.
    Money().SetAmount(120);
    EXPECT_TRUE(Capacity().CanAffordUpgrade());
    Manager().SetDirty(false);
    Capacity().Upgrade();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 1);
    EXPECT_EQ(Money().Amount(), 20);
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(Manager().IsDirty()) << "an upgrade marks the save dirty";

    Money().SetAmount(250);  // exactly the price is enough
    Capacity().Upgrade();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 2);
    EXPECT_EQ(Money().Amount(), 0);
    // One event per purchase with the new value: 2 to 3 at the first, 3 to 5 at the second. The
    // refused attempt left no entry.
    EXPECT_EQ(values, (std::vector<float>{3.0f, 5.0f}));
    EXPECT_TRUE(Capacity().IsMaxLevel());
    EXPECT_EQ(Capacity().NextUpgrade(), nullptr);

    // Beyond the last step nothing is bought, however rich the player is.
    Money().SetAmount(100000);
    EXPECT_FALSE(Capacity().CanAffordUpgrade());
    Capacity().Upgrade();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 2);
    EXPECT_EQ(Money().Amount(), 100000);
    EXPECT_EQ(upgrades, 2);

    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["gameData"]["statUpgradeData"]["upgrades"]["car_capacity"], 2);
    // Wipes the value held in the stat, so the 5 after the restart can come only from the saved
    // step and not from what was left in memory.
    Capacity().Stat()->SetValue(0);
    Restart();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 2);
    EXPECT_FLOAT_EQ(Capacity().Stat()->Value(), 5.0f);
    EXPECT_EQ(Money().Amount(), 100000) << "restoring a step pays nothing";
    EXPECT_EQ(Speed().CurrentUpgradeIndex(), 0);
}

TEST_F(ProgressionWorld, AStepIsPaidInItsOwnResource) {
    Start();
    Money().SetAmount(1000);
    // One gem short, next to plenty of money, so only the resource named in the price can decide
    // the result.
    Gems().SetAmount(9);
    EXPECT_FALSE(Speed().CanAffordUpgrade()) << "money does not buy a step priced in gems";
    // Two more than the price of 10; the rest of 2 shows the gems were charged, and the untouched
    // 1000 that the money was not.
    Gems().SetAmount(12);
    Speed().Upgrade();
    EXPECT_FLOAT_EQ(Speed().Stat()->Value(), 5.5f);
    EXPECT_EQ(Gems().Amount(), 2);
    EXPECT_EQ(Money().Amount(), 1000);
}

// One saved state and what it must load as. `saved` is the JSON object of stat ids and step
// indexes; a null `report` means that the load must log no error at all.
struct SavedStepCase {
    const char* saved;
    int capacityStep;
    float capacityValue;
    const char* report = nullptr;  // the line a step outside the ladder gives
};

class SavedStepTest : public ProgressionWorld, public ::testing::WithParamInterface<SavedStepCase> {};

TEST_P(SavedStepTest, ASavedStepIsClampedIntoTheLadderAndGivesTheStatItsValue) {
    WriteSavedSteps(GetParam().saved);
    Start();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), GetParam().capacityStep);
    EXPECT_FLOAT_EQ(Capacity().Stat()->Value(), GetParam().capacityValue);
    EXPECT_EQ(Speed().CurrentUpgradeIndex(), 0) << "a stat missing from the save starts at its first step";
    EXPECT_FLOAT_EQ(Speed().Stat()->Value(), 4.0f);
    EXPECT_EQ(Money().Amount(), 0);
    // Clamping loses what the file said, so it is reported exactly once and the old save is set
    // aside. A save that is merely missing a stat, or names an unknown one, takes the other branch
    // and is accepted quietly.
    if (GetParam().report) {
        EXPECT_EQ(log.Errors(GetParam().report), 1);
        EXPECT_EQ(FilesStartingWith("SaveData.partial-").size(), 1u)
            << "the original is kept beside the save";
    } else {
        EXPECT_EQ(log.Errors(), 0);
    }

    // Saving again shows that the clamped index replaces the bad one: a saved 7 comes back as 2,
    // so the next start has nothing to repair.
    SaveManager::ForceSave();
    const auto saved = ReadSave()["gameData"]["statUpgradeData"]["upgrades"];
    EXPECT_EQ(saved["car_capacity"], GetParam().capacityStep);
    EXPECT_EQ(saved["officer_speed"], 0) << "the missing stat is in the save from the next save on";
}

// With three capacity steps the valid indexes are 0 to 2, so 7 becomes 2 and -3 becomes 0. The
// value 1e30 is clamped twice: first to the largest int, which is the number in its report, and
// then to the ladder's end at 2. The last case has no capacity entry, so that stat starts at step
// 0 without a report.
INSTANTIATE_TEST_SUITE_P(
    Steps, SavedStepTest,
    ::testing::Values(SavedStepCase{R"({"car_capacity": 1})", 1, 3.0f},
                      SavedStepCase{R"({"car_capacity": 7})", 2, 5.0f,
                                    "The saved step of stat 'car_capacity' is out of range "
                                    "(7); it is clamped to 2"},
                      SavedStepCase{R"({"car_capacity": -3})", 0, 2.0f,
                                    "The saved step of stat 'car_capacity' is out of range "
                                    "(-3); it is clamped to 0"},
                      SavedStepCase{R"({"car_capacity": 1e30})", 2, 5.0f,
                                    "is out of range (1e+30); it is clamped to 2147483647"},
                      SavedStepCase{R"({"retired_stat": 4})", 0, 2.0f}));

// The id belongs to no stat of the loaded assets. Loading and saving must carry it through with
// its value of 4, although nothing reads it.
TEST_F(ProgressionWorld, AnUnknownSavedStatIsKeptForALaterBuild) {
    WriteSavedSteps(R"({"retired_stat": 4})");
    Start();
    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["gameData"]["statUpgradeData"]["upgrades"]["retired_stat"], 4);
}

TEST_F(ProgressionWorld, ComponentsReadAStatThroughAFloatReferenceAndFollowIt) {
    Start();
    FloatReference speed;
    // Binds the reference to the stat asset, not to a copied number, so later changes of the stat
    // reach both Value() and the event.
    speed.UseAsset(Speed().Stat());
    std::vector<float> seen;
    speed.ValueChanged().Subscribe(this, this, [&](float v) { seen.push_back(v); });
    EXPECT_FLOAT_EQ(speed.Value(), 4.0f);
    Gems().SetAmount(10);
    Speed().Upgrade();
    EXPECT_FLOAT_EQ(speed.Value(), 5.5f);
    // Subscribing does not replay the current value: 4 is missing from the list, and the purchase
    // adds 5.5 once.
    EXPECT_EQ(seen, (std::vector<float>{5.5f}));
}

// The id is the key under which a step is saved, so two stats sharing one would overwrite each
// other's progress. The data is refused while loading, and the error must name the id so that it
// can be found in the file.
TEST_F(ProgressionWorld, TwoStatsWithOneSaveIdAreADataError) {
    std::filesystem::path file = assetsDir / "twins.json";
    std::ofstream(file) << R"({"assets": [{"type": "StatUpgradeSystem", "name": "Twins", "_upgrades": [
        {"_id": "speed", "_upgrades": [{"_upgradeValue": 1}]}, {"_id": "speed", "_upgrades": [{"_upgradeValue": 2}]}]}]})";
    std::vector<platform::DataError> errors;
    EXPECT_FALSE(platform::AssetDatabase::Instance().LoadFiles({file}, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].ToString().find("speed"), std::string::npos) << errors[0].ToString();
}

TEST_F(ProgressionWorld, AStatWithoutStepsOrWithoutItsStatIsSkippedWithAWarning) {
    // Two different defects: "empty" has a stat but no steps, "statless" has a second step priced
    // at 5 money but no stat to raise. Both are valid JSON and load; they are handled when the
    // system runs.
    LoadAssets(R"({"assets": [{"type": "StatUpgradeSystem", "name": "Broken", "_upgrades": [
        {"_id": "empty", "_stat": {"asset": "CarCapacity"}, "_upgrades": []},
        {"_id": "statless", "_upgrades": [{"_upgradeValue": 1},
            {"_upgradeValue": 2, "_price": {"_resource": {"asset": "Money"}, "_amount": 5}}]}]}]})");
    Start();
    auto& broken = Asset<StatUpgradeSystem>("Broken");
    broken.Download();
    EXPECT_GE(log.Warnings("needs a stat and at least one step"), 1);

    StatUpgradeData& empty = broken.Upgrades()[0];
    // With no steps there is no current step either, so code that reads CurrentUpgrade must expect
    // null here. Counting as maxed is what keeps Upgrade from looking for a next step.
    EXPECT_TRUE(empty.IsMaxLevel());
    EXPECT_EQ(empty.CurrentUpgrade(), nullptr);
    empty.Upgrade();
    EXPECT_EQ(empty.GetUpgradeAgent()->CurrentUpgradeName(), "");

    // Paying for a step that changes nothing would lose the money.
    Money().SetAmount(50);
    StatUpgradeData& statless = broken.Upgrades()[1];
    statless.Upgrade();
    EXPECT_EQ(statless.CurrentUpgradeIndex(), 0);
    EXPECT_EQ(Money().Amount(), 50);
}

}  // namespace
}  // namespace progression_test

namespace progression_test {
namespace {

// Works without the shared world, since it looks at the data alone and starts no game. It must
// therefore register the types and empty the asset database itself.
TEST(StatsAsset, EveryShippedLadderStartsFreeAndSellsEachLaterStepForAResource) {
    // Types are registered before any file is loaded, because the loader creates assets from the
    // type names in the JSON.
    auto& r = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(r);
    RegisterFoundationTypes(r);
    RegisterPersistenceTypes(r);
    RegisterEconomyTypes(r);
    RegisterProgressionTypes(r);
    // The database is shared by the whole process, so assets left by an earlier test could
    // otherwise stand in for the ones under test.
    platform::AssetDatabase::Instance().Clear();
    const std::filesystem::path config = std::filesystem::path(SS_ASSETS_DIR) / "config";
    std::vector<platform::DataError> errors;
    // Both files go into one call because the step prices refer to resources by asset.
    ASSERT_TRUE(platform::AssetDatabase::Instance().LoadFiles(
        {config / "Resources.json", config / "Stats.json"}, errors))
        << (errors.empty() ? "" : errors[0].ToString());
    auto* system = platform::AssetDatabase::Instance().Find<StatUpgradeSystem>("StatUpgradeSystem");
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->Upgrades().empty());
    for (const StatUpgradeData& stat : system->Upgrades()) {
        ASSERT_NE(stat.Stat(), nullptr) << stat.Id();
        // A ladder with a single step would have nothing to sell.
        ASSERT_GE(stat.UpgradeList().size(), 2u) << stat.Id();
        // The stat asset's own value must match its first step, so a reader gets the same number
        // whether or not the upgrade system has already set it.
        EXPECT_FLOAT_EQ(stat.Stat()->Value(), stat.UpgradeList()[0].UpgradeValue()) << stat.Id();
        // Begins at 1: step 0 is given for free, so its price does not matter, and each later step
        // has a previous one to compare with. Values must rise strictly, or a player would pay for
        // no gain.
        for (size_t i = 1; i < stat.UpgradeList().size(); ++i) {
            const auto& step = stat.UpgradeList()[i];
            EXPECT_NE(step.Price().Resource(), nullptr) << stat.Id() << " step " << i;
            EXPECT_GT(step.Price().Amount(), 0) << stat.Id() << " step " << i;
            EXPECT_GT(step.UpgradeValue(), stat.UpgradeList()[i - 1].UpgradeValue())
                << stat.Id() << " step " << i;
        }
    }
    platform::AssetDatabase::Instance().Clear();
}

}  // namespace
}  // namespace progression_test
