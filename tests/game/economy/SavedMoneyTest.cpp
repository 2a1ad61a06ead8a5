// Money in an edited save: notes, piles, pads and the money itself come back as amounts the game can
// reach (clamped, one line each, the original kept beside the save), and adding them up never wraps.
#include <climits>
#include <numeric>

#include "PadTestSupport.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/stacks/MoneyStackSaver.h"

namespace persistence_test {
namespace {

// Runs a whole launch on a hand-written save file: the save system loads it, the pad and the pile
// restore themselves under their keys, and the officer can then pick the pile up. Launch must come
// before the accessors, which dereference scene objects without a check.
class SavedMoneyTest : public PadWorld {
protected:
    // The officer pays with his source and picks up with his picker; the pile is saved, and so is
    // the pad's progress. The pool hands out at most `poolSize` notes.
    static std::string Objects(int price, int poolSize) {
        // The keys "pad_1" and "pile_1" must match those in the save texts below. The pad has no
        // trigger, so no money reaches it unless a test hands it a note. The picker does not
        // animate, which lets a pickup be checked after a single frame.
        return R"(
            {"name": "Loader", "components": [{"type": "SceneObjectsDataLoader"}]},
            {"name": "Note", "active": false, "components": [{"type": "Demo_MoneyObject"}]},
            {"name": "MoneyPool", "components": [{"type": "Demo_MoneyObjectPool", "_pooledObject": {"ref": "Note"},
                "_startSize": 0, "_maxSize": )" +
               std::to_string(poolSize) + R"(}]},
            {"name": "Officer", "position": [100, 0, 100], "components": [
                {"type": "Demo_MoneySource", "_resource": {"asset": "Money"}},
                {"type": "Demo_MoneyObjectPicker", "_animate": false, "_moneyResource": {"asset": "Money"}}]},
            {"name": "Pad", "components": [
                {"type": "Demo_MoneyCollector", "_resource": {"asset": "Money"},
                 "_neededValue": {"useValue": true, "_value": )" +
               std::to_string(price) + R"(}, "_duration": 0.1, "_rotationDuration": 0.1},
                {"type": "ResourceCollectorSaveHandler", "_databaseKey": "pad_1"}]},
            {"name": "Pile", "position": [20, 0, 0], "components": [
                {"type": "MoneyStack"},
                {"type": "MoneyStackSaver", "_saveKey": "pile_1", "_moneyStack": {"ref": "Pile", "component": "MoneyStack"}}]}
        )";
    }
    // The file has to exist before the save system starts, since that is when it is read. The
    // frame afterwards gives the scene's components their chance to restore themselves.
    void Launch(const std::string& save, int price = 100, int poolSize = 600) {
        WriteFile(SavePath(), save);
        StartSaveSystem(false, 1.0f, kSubsystems, Objects(price, poolSize));
        Frames(1);
    }
    // Writes no save of its own, so the new session reads what the previous one left on disk.
    void LaunchAgain(int price = 100, int poolSize = 600) {
        Relaunch(false, 1.0f, kSubsystems, Objects(price, poolSize));
        Frames(1);
    }

    Resource& Money() { return Asset<Resource>("Money"); }
    MoneyStack& Pile() { return *engine.FindObject("Pile")->GetComponent<MoneyStack>(); }
    // Values are listed in stack order, which the tests compare with the order of the notes in the
    // save.
    std::vector<int> PileValues() {
        std::vector<int> values;
        for (int i = 0; i < Pile().ObjectCount(); ++i) values.push_back(Pile().ObjectAt(i)->Value());
        return values;
    }
    // The officer takes the whole pile, as he does when he steps onto it.
    void PickUpThePile() {
        engine.FindObject("Officer")->GetComponent<Demo_MoneyObjectPicker>()->Pickup(Pile().GetEveryObject());
        Frames(1);
    }
    // A load that had to alter a value leaves one such file; a sound save leaves none.
    size_t CopiesKept() { return FilesStartingWith("SaveData.partial-").size(); }
};

struct SavedMoneyCase {
    // Becomes part of the generated test's name, so it may hold only letters and digits and must
    // be unique in the list.
    const char* name;
    const char* save;  // beside a starting amount of 100 and a pad priced 100
    int money;
    int padProgress;
    std::vector<int> pile;
    const char* report;  // the one line the load gives, or none for a sound save
    // The restored money plus the pile's worth, held at INT_MAX when the sum would exceed it.
    int moneyAfterPickup;
};

class SavedMoneyValuesTest : public SavedMoneyTest, public ::testing::WithParamInterface<SavedMoneyCase> {};

// Follows one save through load, save and pickup. The restored values are checked first, then the
// same values in the rewritten file, and last the sum after the pile is taken.
TEST_P(SavedMoneyValuesTest, ComeBackAsAmountsTheGameCanReachAndNeverWrapWhenAdded) {
    const SavedMoneyCase& c = GetParam();
    Launch(c.save);
    EXPECT_EQ(Money().Amount(), c.money);
    EXPECT_EQ(Pad().CurrentValue(), c.padProgress);
    EXPECT_EQ(PileValues(), c.pile);
    if (c.report) {
        EXPECT_EQ(log.Errors(c.report), 1) << "reported once, naming the key, the value and the result";
        EXPECT_EQ(CopiesKept(), 1u) << "the original is kept beside the save";
    } else {
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_EQ(CopiesKept(), 0u);
    }

    // Saving comes before the pickup, while the pile still stands, so the file must hold the
    // corrected pile and not an emptied one.
    SaveManager::ForceSave();
    const Json saved = ReadSave();
    EXPECT_EQ(saved["gameData"]["resourceData"]["resources"]["money"], c.money);
    EXPECT_EQ(saved["pad_1"]["collectedAmount"], c.padProgress);
    EXPECT_EQ(saved["pile_1"].get<std::vector<int>>(), c.pile);

    PickUpThePile();
    EXPECT_EQ(Money().Amount(), c.moneyAfterPickup);
}

// Notes are numbered from 0 in the reports. 4294967301 is 2^32 + 5 and would shrink to 5 if cut to
// 32 bits; it must become INT_MAX instead. A note that is no whole number is dropped, so [2.5, 7,
// "x"] leaves 7 and a pickup brings 100 + 7 = 107, while a negative note stays in the pile as 0.
// Negative money becomes 0, not the starting 100. The pad of 1e30 is first clamped to INT_MAX as a
// number and ends at its price, 100.
INSTANTIATE_TEST_SUITE_P(
    Saves, SavedMoneyValuesTest,
    ::testing::Values(
        SavedMoneyCase{"Sound",
                       R"({"pile_1": [5, 10], "pad_1": {"collectedAmount": 30}})",
                       100,
                       30,
                       {5, 10},
                       nullptr,
                       115},
        SavedMoneyCase{
            "ANoteOf2To32Plus5IsNotWorth5",
            R"({"pile_1": [5, 4294967301]})",
            100,
            0,
            {5, INT_MAX},
            "Note 1 of the money pile saved under 'pile_1' is out of range (4294967301); it is clamped to "
            "2147483647",
            INT_MAX},
        SavedMoneyCase{
            "ANoteOf1e20",
            R"({"pile_1": [1e20]})",
            100,
            0,
            {INT_MAX},
            "Note 0 of the money pile saved under 'pile_1' is out of range (1e+20); it is clamped to "
            "2147483647",
            INT_MAX},
        SavedMoneyCase{"NotesOfTheLargestIntAreKeptAndPickedUpWithoutWrapping",
                       R"({"pile_1": [2147483647, 2147483647]})",
                       100,
                       0,
                       {INT_MAX, INT_MAX},
                       nullptr,
                       INT_MAX},
        SavedMoneyCase{
            "ANoteWithAFractionIsLeftOut",
            R"({"pile_1": [2.5, 7, "x"]})",
            100,
            0,
            {7},
            "Note 0 of the money pile saved under 'pile_1' (and 1 more of its notes) is not a whole number "
            "(2.5); it is left out",
            107},
        SavedMoneyCase{
            "ANegativeNote",
            R"({"pile_1": [-5, 10]})",
            100,
            0,
            {0, 10},
            "Note 0 of the money pile saved under 'pile_1' is out of range (-5); it is clamped to 0",
            110},
        SavedMoneyCase{"NegativeMoney",
                       R"({"gameData": {"resourceData": {"resources": {"money": -5}}}})",
                       0,
                       0,
                       {},
                       "The saved amount of resource 'money' is out of range (-5); it is clamped to 0",
                       0},
        SavedMoneyCase{"APadBelowNothing",
                       R"({"pad_1": {"collectedAmount": -30}})",
                       100,
                       0,
                       {},
                       "The saved collectedAmount under 'pad_1' is out of range (-30); it is clamped to 0",
                       100},
        SavedMoneyCase{"APadPastItsPrice",
                       R"({"pad_1": {"collectedAmount": 1000, "collectEventInvoked": true}})",
                       100,
                       100,
                       {},
                       "The saved collectedAmount under 'pad_1' is out of range (1000); it is clamped to 100",
                       100},
        SavedMoneyCase{"APadOf1e30IsPaidNotLost",
                       R"({"pad_1": {"collectedAmount": 1e30, "collectEventInvoked": true}})",
                       100,
                       100,
                       {},
                       "Saved member 'collectedAmount' is out of range (1e+30); it is clamped to 2147483647",
                       100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedMoneyTest, ASavedPileRestoresNoMoreNotesThanItsPoolCanHandOutAndKeepsItsWorth) {
    // 20000 notes of 3: every one a scene object, past the pool's most of 600.
    std::string notes = "[3";
    // The first 3 is already in the string, so 19999 more make 20000.
    for (int i = 1; i < 20000; ++i) notes += ",3";
    Launch(R"({"pile_1": )" + notes + "]}", 100, 600);
    ASSERT_EQ(Pile().ObjectCount(), 600);
    const std::vector<int> pile = PileValues();
    // Summed as long long, so the check itself cannot wrap.
    EXPECT_EQ(std::accumulate(pile.begin(), pile.end(), 0LL), 60000) << "the pile is worth what was saved";
    // The 19400 notes left out are worth 58200; spread over the 600 kept, that adds 97 to a note
    // of 3, making 100.
    EXPECT_EQ(pile.front(), 100);
    // Restoring must not push the pool past its own limit either.
    EXPECT_LE(Demo_MoneyObjectPool::GetPool()->LargestSize(), 600);
    EXPECT_EQ(
        log.Errors("has 20000 notes, more than its pool can hand out (600): the worth of the other 19400 "
                   "(58200) is added to the notes kept"),
        1);
    EXPECT_EQ(CopiesKept(), 1u);

    SaveManager::ForceSave();
    const auto saved = ReadSave()["pile_1"].get<std::vector<int>>();
    EXPECT_EQ(saved, pile) << "the save holds the folded pile";
    PickUpThePile();
    // 100 to start plus the full 60000: folding the pile costs the player nothing.
    EXPECT_EQ(Money().Amount(), 60100);
}

TEST_F(SavedMoneyTest, APileThatGetsNoNoteAtAllKeepsItsWorthForTheNextSave) {
    // The pool's template is gone before the pile asks for its notes: the pool can make none.
    WriteFile(SavePath(), R"({"pile_1": [5, 10]})");
    // The scene is built here by hand instead of through Launch, so that the template can be
    // destroyed before any frame runs.
    BuildScene(R"({"objects": [)" + SaveSystemObject(false, 1.0f, kSubsystems) + "," + Objects(100, 600) +
               "]}");
    engine.DestroyImmediate(*engine.FindObject("Note"));
    Frames(2);
    EXPECT_EQ(Pile().ObjectCount(), 0);
    EXPECT_EQ(log.Errors("the worth of the other 2 (15) is kept for the next save"), 1);
    SaveManager::ForceSave();
    // 5 + 10 is written back as a single note of 15: the total survives, the division into notes
    // does not.
    EXPECT_EQ(ReadSave()["pile_1"], Json::parse("[15]"));

    // The relaunched scene has its note template again, so the pool can supply the one note that
    // the saved 15 needs.
    LaunchAgain(100, 600);
    EXPECT_EQ(PileValues(), (std::vector<int>{15}));
}

TEST_F(SavedMoneyTest, ANoteWorthTheLargestIntCompletesAPadInsteadOfWrappingItsProgress) {
    // 500 lies below the price of 1000, so the pad loads unclamped and still unfinished.
    Launch(R"({"pad_1": {"collectedAmount": 500}})", 1000);
    int completed = 0;
    Pad().OnCollectCompleted().Subscribe(this, this, [&] { ++completed; });
    Demo_MoneyObject* note = Demo_MoneyObjectPool::GetPool()->GetObject();
    ASSERT_TRUE(note);
    note->SetValue(INT_MAX);
    Pad().ReceiveObject(note);
    // 500 + INT_MAX would overflow an int; the sum that includes the flying note stops at INT_MAX.
    EXPECT_EQ(Pad().CurrentValueIncludingPending(), INT_MAX);
    // Longer than the note's flight, which is set to 0.1 s, so the note has landed by the checks
    // below.
    Seconds(0.5);
    // Once landed, the progress is held at the price, and the surplus of the note is not counted.
    EXPECT_EQ(Pad().CurrentValue(), 1000);
    EXPECT_EQ(Pad().PendingValue(), 0);
    // The oversized note must announce completion exactly once.
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace persistence_test
