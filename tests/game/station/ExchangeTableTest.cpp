// The exchange table and its zones: the drop zone feeds the input stack up to the capacity from the
// carrier that wins, the work routine repairs one shield at a time, the pick-up zone hands restored
// shields to a carrier with space; the saved level and the capacity label.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "StationTestSupport.h"
#include "game/persistence/SaveManager.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ExchangeTableUpgradeHandler.h"
#include "game/station/ShieldCarriers.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace station_test {
namespace {

// Drop zone at the origin, pick-up zone at x = 10; carriers start far away.
std::string TableScene(int capacity, float exchangeTime = 1.0f) {
    // The two zones are 10 apart and 2 wide, so a carrier stands in one at a time. Times are
    // chosen to be told apart: a landing takes 0.2 seconds, the interval between shields is 0.25.
    // The text ends without a comma, so whatever is added to it has to begin with one.
    return R"(
        {"name": "Table", "position": [0, 0, 5], "components": [
            {"type": "ExchangeTable", "_maxBrokenShield": )" +
           std::to_string(capacity) + R"(,
             "_brokenShields": {"ref": "Table/In", "component": "ShieldObjectStack"},
             "_restoredShields": {"ref": "Table/Out", "component": "ShieldObjectStack"},
             "_workerAnimator": {"ref": "Table/Worker", "component": "Animator"},
             "_clothesChangePoint": {"ref": "Table/Work"},
             "_pickAnimation": {"Duration": 0.1, "RotationDuration": 0.1},
             "_exchangeTime": )" +
           std::to_string(exchangeTime) + R"(}],
         "children": [
            {"name": "In", "components": [{"type": "ShieldObjectStack",
                "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
            {"name": "Out", "position": [2, 0, 0], "components": [{"type": "ShieldObjectStack",
                "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
            {"name": "Work", "position": [1, 1, 0]},
            {"name": "Worker", "components": [{"type": "Animator", "_controller": {"asset": "CharacterAnimator"}}]}]},
        {"name": "DropZone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Worker_BrokenShieldCollector"},
            {"type": "ExchangeTable_BrokenShieldCollector", "_trigger": {"ref": "DropZone", "component": "SimpleTrigger"},
             "_pickInterval": 0.25, "_exchangeTable": {"ref": "Table"},
             "_brokenShieldStack": {"ref": "Table/In", "component": "ShieldObjectStack"}}]},
        {"name": "PickZone", "position": [10, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Worker_RestoredShieldCollector"},
            {"type": "ExchangeTable_RestoredShieldGiver", "_trigger": {"ref": "PickZone", "component": "SimpleTrigger"},
             "_pickInterval": 0.25, "_restoredStack": {"ref": "Table/Out", "component": "ShieldObjectStack"}}]})";
}

// A carrier of both kinds over one stack, as the officer is.
std::string Carrier(const std::string& name, int priority, int capacity = 10) {
    // The order of the arguments changes here: this helper takes the priority before the capacity,
    // CarrierObject the capacity before the priority. Both are ints, so a swap would compile.
    return CarrierObject(name, capacity, priority, 0.1f);
}

class ExchangeTableTest : public StationWorld {
protected:
    ShieldObjectStack* Stack(const std::string& name) { return On<ShieldObjectStack>(name); }
    // Puts shields straight onto a stack (broken unless said otherwise), as if carried there.
    std::vector<ShieldObject*> Load(const std::string& stack, std::vector<bool> restored) {
        // The list runs from the bottom of the stack to the top, so the last element is the first
        // a zone takes. The shields are returned in the same order, which lets a test follow one
        // shield by its index.
        std::vector<ShieldObject*> shields;
        for (bool r : restored) {
            ShieldObject* s = ShieldObjectPool::GetPool()->GetObject();
            if (r) s->SetState(ShieldObject::ShieldState::Restored);
            shields.push_back(s);
        }
        Stack(stack)->InitializeWithObjects(shields);
        return shields;
    }
    // Includes shields still in flight: one counts for its new stack from the moment it leaves the
    // old one.
    int Count(const std::string& stack) { return Stack(stack)->ObjectCount(); }
};

TEST_F(ExchangeTableTest, TheDropZoneFillsTheInputStackUpToTheCapacityOneShieldPerInterval) {
    // A repair of 100 seconds outlasts the test, so the table takes exactly one shield off the
    // input stack and the numbers below stay put.
    BuildScene(TableScene(3, 100.0f) + Carrier("Officer", 0));
    Frames(1);
    auto* table = On<ExchangeTable>("Table");
    int stateChanges = 0;
    table->OnStateChanged.AddListener(this, this, [&] { ++stateChanges; });
    Load("Officer", std::vector<bool>(6, false));

    Put("Officer", Vec3(0, 0, 0));
    EXPECT_EQ(Count("Table/In"), 1) << "after an idle time the first shield moves at once";
    EXPECT_EQ(Count("Officer"), 5);
    // 0.2 seconds is short of the 0.25 interval; with the 0.1 that follows, 0.3 is past it, so the
    // second shield goes between the two checks.
    Seconds(0.2);
    EXPECT_EQ(Count("Officer"), 5) << "the next waits a full interval";
    Seconds(0.1);
    EXPECT_EQ(Count("Officer"), 4);

    // The highest count is kept frame by frame, because a stack that went over its capacity for a
    // moment would look right again at the end. Of the six shields one is at the work point, three
    // fill the stack and two stay with the officer.
    int most = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        Frames(1);
        most = std::max(most, Count("Table/In"));
    }
    EXPECT_EQ(most, 3) << "never above the capacity";
    EXPECT_EQ(Count("Table/In"), 3);
    // One shield sits at the work point for the (long) repair; the other three wait on the stack.
    EXPECT_EQ(Count("Officer"), 2) << "the carrier keeps what does not fit";
    // Four landings and one take-out (to the work point) reached the table's listeners.
    EXPECT_EQ(stateChanges, 5);
    // The shield at the work point does not count towards the load, which is why a fourth one
    // could leave the officer at a capacity of 3.
    EXPECT_EQ(table->CurrentShieldAmount(), 3);

    // The two ways to change the capacity differ: the setter replaces the value and raises the
    // event, the other adds to it and does not. So 3 becomes 5 with a sixth report, then 6 with
    // none.
    table->SetMaxBrokenShield(5);
    EXPECT_EQ(stateChanges, 6) << "setting the capacity reports too";
    table->AddCapacity(1);
    EXPECT_EQ(stateChanges, 6) << "adding capacity quietly";
    EXPECT_EQ(table->MaxBrokenShield(), 6);
    // Three of the six places are free, and one second holds four intervals, enough for the
    // officer's last two shields.
    Seconds(1.0);
    EXPECT_EQ(Count("Officer"), 0);
}

// Zero has to mean "no room", not "no limit". Two seconds are eight intervals, so a zone that let
// even one shield through would show it.
TEST_F(ExchangeTableTest, ATableOfCapacityZeroAcceptsNothing) {
    BuildScene(TableScene(0) + Carrier("Officer", 0));
    Frames(1);
    Load("Officer", {false, false});
    Put("Officer", Vec3(0, 0, 0));
    Seconds(2);
    EXPECT_EQ(Count("Officer"), 2);
    EXPECT_EQ(Count("Table/In"), 0);
}

TEST_F(ExchangeTableTest,
       TheDropZoneServesTheHighestPriorityThenTheEarliestEntrantAndOnlyBrokenShieldsTopFirst) {
    // With room for 20 and a repair that does not end, neither a full stack nor returning shields
    // can affect who is served.
    BuildScene(TableScene(20, 100.0f) + Carrier("First", 0) + Carrier("Second", 0) + Carrier("Boss", 5));
    Frames(1);
    // The first carrier also holds restored shields: 0 broken, 1 restored, 2 broken, 3 restored.
    auto first = Load("First", {false, true, false, true});
    Load("Second", {false});
    Put("First", Vec3(0.4f, 0, 0));
    // The topmost shield, index 3, is restored, so the zone has to look past it to index 2 and not
    // give up on this carrier.
    ASSERT_EQ(Count("Table/In"), 1);
    EXPECT_EQ(Stack("Table/In")->ObjectAt(0), first[2]) << "the topmost broken shield";
    Put("Second", Vec3(-0.4f, 0, 0));
    // One interval passes and First gives its last broken shield, index 0. Two are left, both
    // restored, and Second has had no turn yet.
    Seconds(0.3);
    EXPECT_EQ(Count("First"), 2) << "equal priority: the first entrant until it has no broken shield";
    EXPECT_EQ(Count("Second"), 1);
    // First still stands in the zone but has nothing to give, so the turn passes to Second, whose
    // single shield goes in this interval.
    Seconds(0.3);
    EXPECT_EQ(Count("First"), 2) << "its restored shields stay";
    EXPECT_TRUE(Stack("First")->ObjectAt(0)->IsRestored());
    EXPECT_TRUE(Stack("First")->ObjectAt(1)->IsRestored());
    EXPECT_EQ(Count("Second"), 0);

    Put("Boss", Vec3(0, 0, 0.4f));
    Seconds(0.3);  // nothing to move: the countdown runs below 0
    Load("Second", {false, false});
    Load("Boss", {false});
    // The countdown has already run out, so a single frame is enough to move a shield. Just one
    // goes, from Boss, and Second keeps both of its own.
    Frames(1);
    EXPECT_EQ(Count("Boss"), 0) << "the higher priority goes first, though it entered last";
    EXPECT_EQ(Count("Second"), 2);
}

TEST_F(ExchangeTableTest, TheWorkRoutineRepairsOneShieldAtATimeOnceItHasLanded) {
    BuildScene(TableScene(5, 1.0f) + Carrier("Officer", 0));
    Frames(1);
    auto* table = On<ExchangeTable>("Table");
    auto* animator = On<platform::Animator>("Table/Worker");
    int begun = 0, ended = 0;
    table->OnExchangeBegin.AddListener(this, this, [&] { ++begun; });
    table->OnExchangeEnd.AddListener(this, this, [&] { ++ended; });
    // Index 1 is the top of the stack, so it is the first to be handed over and the first to be
    // repaired.
    auto shields = Load("Officer", {false, false});

    Put("Officer", Vec3(0, 0, 0));
    ASSERT_EQ(Count("Table/In"), 1);
    // The shield needs 0.2 seconds to land. At 0.15 it is already counted on the input stack, yet
    // the table must not take it.
    Seconds(0.15);
    EXPECT_EQ(begun, 0) << "nothing starts while the shield is still flying onto the stack";
    EXPECT_EQ(Count("Table/In"), 1);
    ASSERT_TRUE(FramesUntil([&] { return begun == 1; }, 0.2));
    EXPECT_TRUE(animator->GetBool("working"));
    ShieldObject* atWork = shields[1];
    // The shield is held by the work point as its child for the time of the repair, and it stays
    // broken until the exchange ends.
    EXPECT_EQ(&atWork->Transform().Parent()->GetSceneObject(), &Object("Table/Work"));
    EXPECT_FALSE(atWork->IsRestored());

    // Together with the wait below, this puts the end of the repair between 0.9 and 1.1 seconds
    // after its beginning, around the exchange time of 1.0.
    Seconds(0.9);
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(FramesUntil([&] { return ended == 1; }, 0.2)) << "after the exchange time";
    EXPECT_FALSE(animator->GetBool("working")) << "off between two repairs";
    EXPECT_TRUE(atWork->IsRestored());
    // By the time the end event is seen, the shield is already on the output stack, so a listener
    // can count on finding it there.
    EXPECT_EQ(Stack("Table/Out")->ObjectAt(0), atWork);
    // The second shield landed long ago, so the next repair starts right away.
    ASSERT_TRUE(FramesUntil([&] { return begun == 2; }, 0.1));
    // One whole repair of 1.0 second and a little more.
    Seconds(1.1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(Count("Table/Out"), 2);
    // Long enough for three more repairs, had the table begun any without a shield.
    Seconds(3);
    EXPECT_EQ(begun, 2) << "an empty input stack keeps the table waiting";
}

TEST_F(ExchangeTableTest, ThePickUpZoneGivesToTheBestCarrierWithSpace) {
    // Full has the higher priority but room for one shield, and the next line fills that place.
    // Priority alone would pick Full and leave the zone stuck.
    BuildScene(TableScene(5) + Carrier("Full", 9, 1) + Carrier("Helper", 1, 3));
    Frames(1);
    Load("Full", {true});
    Load("Table/Out", {true, true});
    Put("Full", Vec3(10, 0, 0.4f));
    // Two intervals go by with shields on offer and nobody to take them. The countdown runs out
    // meanwhile, so Helper gets its first shield on entering.
    Seconds(0.5);
    EXPECT_EQ(Count("Table/Out"), 2) << "a full carrier receives nothing";
    Put("Helper", Vec3(10, 0, -0.4f));
    EXPECT_EQ(Count("Helper"), 1) << "passed over in favour of one with space, at once";
    // The second shield follows after the 0.25 interval. Helper has room for three, so it is the
    // empty output stack that ends the giving.
    Seconds(0.3);
    EXPECT_EQ(Count("Helper"), 2);
    EXPECT_EQ(Count("Table/Out"), 0);
    EXPECT_EQ(Count("Full"), 1);
}

TEST_F(ExchangeTableTest, TheSavedLevelSetsCapacityAndLookAndTheLabelShowsTheLoad) {
    // The level has to be in the save before the scene is built, since the handler reads it as it
    // starts.
    SaveManager::Upload("table_1", 2);
    BuildScene(TableScene(1, 100.0f) + R"(,
        {"name": "Looks", "children": [{"name": "L0"}, {"name": "L1", "active": false}, {"name": "L2", "active": false}]},
        {"name": "Levels", "components": [{"type": "ExchangeTableUpgradeHandler", "_saveKey": "table_1",
            "_exchangeTable": {"ref": "Table"}, "_upgrades": [
                {"capacity": 2, "meshObject": {"ref": "Looks/L0"}}, {"capacity": 5, "meshObject": {"ref": "Looks/L1"}},
                {"capacity": 10, "meshObject": {"ref": "Looks/L2"}}]}]},
        {"name": "Label", "components": [{"type": "TextLabel"},
            {"type": "ExchangeTableCapacityUI", "_exchangeTable": {"ref": "Table"}, "_text": {"ref": "Label", "component": "TextLabel"}}]})");
    auto* label = On<ExchangeTableCapacityUI>("Label");
    // Ties the label to the table's event by hand. From here on a change of capacity reaches the
    // text without a call from the test.
    On<ExchangeTable>("Table")->OnStateChanged.AddListener(this, this, [label] { label->UpdateUI(); });
    Frames(1);
    // Levels count from 0, so level 2 is the third entry, with 10. The capacity of 1 written in
    // the scene is replaced, and the look of level 0, active in the scene, is switched off.
    EXPECT_EQ(On<ExchangeTable>("Table")->MaxBrokenShield(), 10);
    EXPECT_FALSE(Object("Looks/L0").ActiveSelf());
    EXPECT_FALSE(Object("Looks/L1").ActiveSelf());
    EXPECT_TRUE(Object("Looks/L2").ActiveSelf());
    EXPECT_EQ(On<platform::TextLabel>("Label")->Text(), "0/10");

    // Placed without flights: the table, waiting for a landing, leaves them on the stack.
    Load("Table/In", {false, false, false});
    // Called by hand because the shields were put in place directly, without the landings that the
    // table reports.
    label->UpdateUI();
    EXPECT_EQ(On<platform::TextLabel>("Label")->Text(), "3/10");

    auto* levels = On<ExchangeTableUpgradeHandler>("Levels");
    // Goes down from level 2 to 1, so saving and setting the capacity do not depend on the
    // direction. The label turns to 3/5 by itself, through the table's event.
    levels->Upgrade(1);
    EXPECT_EQ(SaveManager::Download<int>("table_1"), 1);
    EXPECT_EQ(On<platform::TextLabel>("Label")->Text(), "3/5");
    EXPECT_TRUE(Object("Looks/L1").ActiveSelf());
    EXPECT_TRUE(Object("Looks/L2").ActiveSelf()) << "looks of higher levels are left as they are";
    levels->Upgrade(7);  // not a level of this table: refused, nothing changes
    EXPECT_EQ(levels->CurrentLevel(), 1);
}

// The shipped table, saved in a real file beside the unlocks of the levels bought.
class SavedTableLevelTest : public StationWorld {
protected:
    // A member, so it outlives TearDown: the directory is still there when the last writes are
    // finished.
    testsupport::TempDir dataDir;
    testing_support::LogCapture log;

    void SetUp() override {
        StationWorld::SetUp();
        platform::SetDataDirectoryOverride(dataDir.Path());
    }
    void TearDown() override {
        // The order matters. The scene goes first, as it may still save; then the writer is shut
        // down, so no write is left waiting; and only then is the override lifted. Lifted earlier,
        // a late write could land in the real data directory.
        StationWorld::TearDown();
        platform::AsyncFileWriter::Shared().Shutdown();
        platform::ClearDataDirectoryOverride();
    }
    void Launch(const std::string& save) {
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before the scene loads it.
        std::ofstream(dataDir / "SaveData") << save;
        // The save key is set on the prefab's root, which the empty path in the overrides stands
        // for.
        BuildScene(R"(
            {"name": "SaveSystem", "components": [{"type": "InternalSaveHandler"}, {"type": "SaveManager"},
                {"type": "GameDatabase", "_databaseSubsystemObjects": []}]},
            {"name": "Loader", "components": [{"type": "SceneObjectsDataLoader"}]},
            {"prefab": "prefabs/ExchangeTable.json", "name": "Table",
             "overrides": {"": {"ExchangeTableUpgradeHandler": {"_saveKey": "table_1_level"}}}})");
        Frames(1);
    }
    // The entry begins with its own comma, so it can follow any other. A level not bought leaves
    // no entry at all, rather than one that says false.
    static std::string Unlock(const char* id, bool unlocked) {
        return unlocked ? std::string(R"(, ")") + id + R"(": {"unlocked": true})" : std::string();
    }
    nlohmann::json Saved() {
        // Saving runs in the background; shutting the writer down first makes sure the file is
        // complete when it is read. TearDown shuts it down again, so a second call has to be
        // harmless.
        platform::AsyncFileWriter::Shared().Shutdown();
        std::ifstream in(dataDir / "SaveData");
        return nlohmann::json::parse(in);
    }
};

struct SavedLevelCase {
    const char* name;
    // A null pointer leaves the key out of the save, while the text "null" writes the key with a
    // JSON null. These are two different cases below.
    const char* stored;  // the level's JSON, or none for a table never upgraded
    bool level1Bought, level2Bought;
    int level;
    // A null pointer here means the load must be silent and leave no copy behind.
    const char* report;  // the one line the load gives, naming the key, the value and the result
};

class SavedTableLevelCases : public SavedTableLevelTest,
                             public ::testing::WithParamInterface<SavedLevelCase> {};

TEST_P(SavedTableLevelCases, AreReadCheckedAndNeverLoseABoughtLevel) {
    const SavedLevelCase& c = GetParam();
    // The "unused" entry is there so that the commas of the following ones are valid. With level 1
    // bought and "2.5" stored, the save reads {"unused": 0, "table_level_1": {"unlocked": true},
    // "table_1_level": 2.5}. Mind the two similar names: table_level_1 is an unlock, table_1_level
    // the saved level.
    std::string save =
        R"({"unused": 0)" + Unlock("table_level_1", c.level1Bought) + Unlock("table_level_2", c.level2Bought);
    if (c.stored) save += std::string(R"(, "table_1_level": )") + c.stored;
    Launch(save + "}");

    auto* levels = On<ExchangeTableUpgradeHandler>("Table");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->CurrentLevel(), c.level);
    // The shipped table holds 4, 8 and 12 shields at levels 0, 1 and 2. A wrong level in the
    // handler and a level not passed on to the table are thus caught apart.
    EXPECT_EQ(On<ExchangeTable>("Table")->MaxBrokenShield(), (std::vector<int>{4, 8, 12})[c.level]);
    // One entry is the save itself, which Launch wrote, so the rest are copies. They are counted
    // before the forced save, so that what it writes cannot be mixed up with what the load left.
    const size_t copies = std::distance(std::filesystem::directory_iterator(dataDir.Path()),
                                        std::filesystem::directory_iterator()) -
                          1;
    if (c.report) {
        EXPECT_EQ(log.Errors(std::string("The table level saved under 'table_1_level' ") + c.report), 1);
        EXPECT_EQ(copies, 1u) << "the original is kept beside the save";
    } else {
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_EQ(copies, 0u);
    }
    SaveManager::ForceSave();
    // The fallback of 0 serves the new game, where the key may be absent. In the other cases the
    // file must hold the corrected level, or the next launch would report the same fault again.
    EXPECT_EQ(Saved().value("table_1_level", 0), c.level) << "the save agrees with the table";
}

// A whole number past the list is clamped to 2 whether or not the levels were bought, and
// 4294967297 is 2^32 + 1, which would pass for a valid 1 if cut to 32 bits. A value that is no
// whole number falls back to the highest level bought: 2.5 gives 1 when only level 1 is. A missing
// key is reported if a level was bought and is normal if none was. The names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Levels, SavedTableLevelCases,
    ::testing::Values(
        SavedLevelCase{"ANewGame", nullptr, false, false, 0, nullptr},
        SavedLevelCase{"TheTopLevel", "2", true, true, 2, nullptr},
        SavedLevelCase{"TwoTo32Plus1IsNot1", "4294967297", false, false, 2,
                       "is out of range (4294967297); it is clamped to 2"},
        SavedLevelCase{"PastTheList", "1e30", false, false, 2, "is out of range (1e+30); it is clamped to 2"},
        SavedLevelCase{"BelowTheList", "-1", true, true, 2, "is out of range (-1); it is clamped to 2"},
        SavedLevelCase{"AFraction", "2.5", true, false, 1,
                       "is not a whole number (2.5); it keeps level 1, the highest it knows"},
        SavedLevelCase{"AFlag", "true", true, true, 2,
                       "is not a whole number (true); it keeps level 2, the highest it knows"},
        SavedLevelCase{"AString", R"("2")", true, false, 1,
                       R"(is not a whole number ("2"); it keeps level 1, the highest it knows)"},
        SavedLevelCase{"Null", "null", true, true, 2,
                       "is missing (null); it keeps level 2, the highest it knows"},
        SavedLevelCase{"MissingWithLevelsBought", nullptr, true, false, 1,
                       "is missing (null); it keeps level 1, the highest it knows"},
        SavedLevelCase{"UnreadableWithNothingBought", "true", false, false, 0,
                       "is not a whole number (true); it keeps level 0, the highest it knows"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station_test
