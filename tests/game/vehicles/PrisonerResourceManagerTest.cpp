// The carried prisoners: counts per level read from the save (padded, cut, bad entries reported and
// read as 0), added and removed without going below 0, the capacity from its stat, the uncaught
// criminals, and the counts surviving a restart through a real save file.
#include <fstream>
#include <sstream>

#include "VehiclesTestSupport.h"
#include "game/persistence/SaveManager.h"
#include "game/progression/Stat.h"
#include "game/vehicles/PrisonerUI.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace vehicles_test {
namespace {

using testing_support::LogCapture;

// The text ends in a comma so that another object can be appended; BuildJailScene drops the comma
// when nothing follows. `key` is the save entry that holds the counts.
std::string ManagerObject(int maxLevel, const std::string& key = "prisoners") {
    return R"({"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
        "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": ")" +
           key + R"(", "_maxLevel": )" + std::to_string(maxLevel) + "}]},";
}

class PrisonerResourceManagerTest : public VehiclesWorld {
protected:
    PrisonerResourceManager& Manager() { return *PrisonerResourceManager::Instance(); }
    StatSystem::Stat& Capacity() {
        return *platform::AssetDatabase::Instance().Find<StatSystem::Stat>("CarCapacity");
    }
};

TEST_F(PrisonerResourceManagerTest, SavedCountsArePaddedOrCutToTheLevelsAndBadEntriesReadAsZero) {
    struct Case {
        const char* saved;
        int maxLevel;
        std::vector<int> expected;
        int errors;  // reported, so the original save is kept aside
    };
    // A cut is reported only when it loses prisoners: [2, 0, 1] on two levels drops a 1 and gives
    // one error, while [2, 0, 0, 0] drops only zeros and gives none. A null entry reads as nothing
    // saved, without an error. In the mixed case "x", 2.5 and 3000000000 give an error each, but
    // the last is held at INT_MAX instead of being read as 0.
    const Case cases[] = {
        {"[2, 0, 1]", 4, {2, 0, 1, 0}, 0}, {"[2, 0, 1]", 2, {2, 0}, 1},
        {"[2, 0, 0, 0]", 2, {2, 0}, 0},    {"null", 3, {0, 0, 0}, 0},
        {"[-4, 3]", 2, {0, 3}, 1},         {"[1, \"x\", 2.5, 3000000000]", 4, {1, 0, 0, INT_MAX}, 3},
        {"{\"a\": 1}", 2, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " with " + std::to_string(c.maxLevel) + " levels");
        // The save text has to be in memory before the scene is built, because the counts are
        // checked with no frame run in between.
        SaveSystem::Internal::InternalSaveHandler::LoadFromText(std::string(R"({"prisoners": )") + c.saved +
                                                                "}");
        LogCapture log;
        BuildJailScene(ManagerObject(c.maxLevel));
        EXPECT_EQ(Manager().PrisonerLevels(), c.expected);
        EXPECT_EQ(log.Errors(), c.errors);
        ClearScene();
    }
}

TEST_F(PrisonerResourceManagerTest, CountsGoUpAndDownPerLevelAndTheCapacityFollowsItsStat) {
    BuildJailScene(ManagerObject(3));
    Frames(1);
    PrisonerResourceManager& m = Manager();
    int prisonerChanges = 0, capacityChanges = 0;
    m.OnPrisonersChange.Subscribe(&m, &prisonerChanges, [&] { ++prisonerChanges; });
    m.OnCapacityChange.Subscribe(&m, &capacityChanges, [&] { ++capacityChanges; });

    EXPECT_EQ(m.Capacity(), 2);
    m.AddPrisoner(1);
    EXPECT_FALSE(m.IsFull());
    m.AddPrisoner(3);
    EXPECT_TRUE(m.IsFull());
    m.AddPrisoner(3);  // no capacity test here: the car checks before it takes one in
    EXPECT_EQ(m.PrisonerLevels(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(m.GetPrisonerCount(), 3);
    // Level 2 sits at index 1 and is already 0. The count stays there, yet the change event is
    // still raised, the fourth after three additions.
    m.RemovePrisoner(2);
    EXPECT_EQ(m.PrisonerLevels()[1], 0) << "never below 0";
    EXPECT_EQ(prisonerChanges, 4);

    LogCapture log;
    m.AddPrisoner(0);
    m.RemovePrisoner(4);
    EXPECT_EQ(log.Warnings("levels go from 1 to 3"), 2);
    EXPECT_EQ(m.GetPrisonerCount(), 3);
    EXPECT_EQ(prisonerChanges, 4) << "a level outside the records changes nothing";

    Capacity().SetValue(4);
    EXPECT_EQ(capacityChanges, 1);
    EXPECT_FALSE(m.IsFull());
    // The stat belongs to the asset database and not to the scene, so its value is put back to 2.
    Capacity().SetValue(2);

    // Dropped criminals are only kept and counted.
    BuildJailScene(R"({"name": "Loot", "components": [{"type": "EnemyResource"}]},
                      {"name": "Loot2", "components": [{"type": "EnemyResource"}]})");
    auto* a = On<EnemyResource>("Loot");
    auto* b = On<EnemyResource>("Loot2");
    // Registrations are not merged: a, b and a again make three, and unregistering a once removes
    // only one of its two, which leaves 2.
    m.RegisterCriminal(a);
    m.RegisterCriminal(b);
    m.RegisterCriminal(a);
    m.UnregisterCriminal(a);
    EXPECT_EQ(m.UncaughtPrisonerCount(), 2);
    // b is destroyed without being unregistered, so the count itself has to leave out objects that
    // no longer exist. What remains is a's second registration.
    engine.DestroyImmediate(b->GetSceneObject());
    EXPECT_EQ(m.UncaughtPrisonerCount(), 1) << "one that is gone can never be caught";
    m.UnregisterCriminal(a);
    EXPECT_EQ(m.UncaughtPrisonerCount(), 0);
}

TEST_F(PrisonerResourceManagerTest, TheViewShowsTheCarriedCountAgainstTheCapacity) {
    BuildJailScene(ManagerObject(2) + R"({"name": "View", "components": [
        {"type": "TextLabel"}, {"type": "UI_PrisonerResourceView", "text": {"ref": "View"}}]})");
    Frames(1);
    auto* text = On<platform::TextLabel>("View");
    EXPECT_EQ(text->Text(), "0/2");
    // The argument is a level and not an amount, so one prisoner of level 2 shows as 1. No frame
    // runs before the label is checked: the view has to update within the change itself.
    Manager().AddPrisoner(2);
    EXPECT_EQ(text->Text(), "1/2");
    Capacity().SetValue(10);
    EXPECT_EQ(text->Text(), "1/10");
    Object("View").SetActive(false);
    Manager().AddPrisoner(1);
    EXPECT_EQ(text->Text(), "1/10") << "switched off, it does not listen";
    Capacity().SetValue(2);
}

TEST_F(PrisonerResourceManagerTest, CarriedCountsSurviveARestartThroughTheSaveFile) {
    testsupport::TempDir data;
    platform::SetDataDirectoryOverride(data.Path());
    const std::string scene = R"({"name": "SaveSystem", "components": [
            {"type": "InternalSaveHandler"}, {"type": "SaveManager"}, {"type": "GameDatabase"}]},)" +
                              ManagerObject(3);
    BuildJailScene(scene);
    Frames(1);
    Manager().AddPrisoner(1);
    Manager().AddPrisoner(1);
    Manager().AddPrisoner(3);
    SaveManager::ForceSave();
    // The file is written by the asynchronous writer; shutting it down first keeps the read below
    // from running ahead of the write.
    platform::AsyncFileWriter::Shared().Shutdown();

    std::ifstream in(data / "SaveData");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(platform::Json::parse(text.str())["prisoners"], platform::Json::parse("[2, 0, 1]"));

    // As a new start of the game: nothing is left in memory but the file.
    ClearScene();
    // Empties the save held in memory, so the counts checked below can come only from the file.
    SaveSystem::Internal::InternalSaveHandler::LoadFromText("{}");
    BuildJailScene(scene);
    Frames(1);
    EXPECT_EQ(Manager().PrisonerLevels(), (std::vector<int>{2, 0, 1}));
    // Cleared while `data` is still in scope, so the override does not outlive the directory it
    // points to.
    platform::ClearDataDirectoryOverride();
}

}  // namespace
}  // namespace vehicles_test
