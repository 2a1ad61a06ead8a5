/*
 * Runs the save system in a headless world and checks both the document in memory and the file on
 * disk. Values enter the document through Upload, reach the file by a forced save, the auto-save
 * or a pause of the application, and come back through Download or by parsing the file. A test
 * that needs an existing save writes it before StartSaveSystem, since start-up is when it is read.
 * Savers subscribe after the SaveManager exists, as a subscription is refused without one. Play
 * lets each write land before the next frame, and ReadSave waits for queued writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/persistence/GameData.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/storage/Files.h"

using SaveSystem::Internal::InternalSaveHandler;

namespace persistence_test {
namespace {

// Json is the ordered variant, so this gives the keys in the order they stand in the document, not
// sorted. The tests of member order depend on it.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// ---- The document and the file ------------------------------------------------------------------

using SaveDocumentTest = SaveWorld;

TEST_F(SaveDocumentTest, FirstLaunchStartsEmptyAndTheFirstSaveWritesAnIndentedObject) {
    StartSaveSystem(/*autoSave=*/false);
    // Still empty although the database has already made its fresh record: that record is not in
    // the document until a save.
    EXPECT_TRUE(InternalSaveHandler::Root().empty());
    EXPECT_EQ(SaveManager::Download<int>("lastSavedXpLevelIndex"), 0);
    EXPECT_FALSE(SaveManager::Download<bool>("flag"));
    EXPECT_FALSE(SaveManager::Download<std::optional<GameData>>("gameData").has_value());
    ASSERT_NE(GameDatabase::GameData(), nullptr) << "nothing stored: the database makes a fresh record";
    // Starting up must not create a save file by itself.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    SaveManager::Upload("lastSavedXpLevelIndex", 3);
    SaveManager::ForceSave();

    EXPECT_EQ(SavePath(), platform::DataDirectory() / "SaveData");
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    std::string text = ReadFile(SavePath());
    EXPECT_NE(text.find("\n  \"lastSavedXpLevelIndex\": 3"), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the very start of the text, so this is
    // a test for a prefix.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), std::string::npos) << "no byte-order mark";
    Json doc = Json::parse(text);
    // The test never uploads gameData itself. It joins the document during the forced save, and so
    // stands behind the key uploaded earlier.
    EXPECT_EQ(Keys(doc), (std::vector<std::string>{"lastSavedXpLevelIndex", "gameData"}));
    EXPECT_EQ(doc["gameData"].dump(),
              R"({"resourceData":{"resources":{}},"statUpgradeData":{"upgrades":{}}})");
}

TEST_F(SaveDocumentTest, UploadingAgainReplacesTheMemberWhereItStandsAndNewKeysAreAppended) {
    StartSaveSystem(false);
    SaveManager::Upload("a", 1);
    SaveManager::Upload("b", std::vector<int>{1, 2});
    SaveManager::Upload("c", std::string("text"));
    SaveManager::Upload("a", 10);
    SaveManager::Upload("d", true);
    SaveManager::ForceSave();

    Json doc = ReadSave();
    // The second upload of a changes its value from 1 to 10 but leaves it in first place; d,
    // uploaded after it, goes behind c.
    EXPECT_EQ(Keys(doc), (std::vector<std::string>{"a", "b", "c", "d", "gameData"}));
    EXPECT_EQ(doc["a"], 10);
    EXPECT_EQ(doc["b"], Json::array({1, 2}));
    // Downloads are answered from the document in memory; no relaunch has read the file back at
    // this point.
    EXPECT_EQ(SaveManager::Download<std::vector<int>>("b"), (std::vector<int>{1, 2}));
    EXPECT_EQ(SaveManager::Download<std::string>("c"), "text");
}

TEST_F(SaveDocumentTest, RecordsKeepTheirDefaultsForMissingMembersAndIgnoreUnknownOnes) {
    WriteFile(SavePath(), R"({
        "partial": {"extra": [1, 2]},
        "full": {"unlocked": true, "addedLater": 5},
        "gameData": {"resourceData": {"resources": {"money": 4}}, "futureData": {}}
    })");
    StartSaveSystem(false);

    // partial has no unlocked member, so the record keeps its default of false; the unknown extra
    // list beside it is skipped.
    EXPECT_FALSE(SaveManager::Download<UnlockData>("partial").unlocked);
    EXPECT_TRUE(SaveManager::Download<UnlockData>("full").unlocked);
    ASSERT_NE(GameDatabase::GameData(), nullptr);
    EXPECT_EQ(GameDatabase::GameData()->ResourceData().Resources().at("money"), 4);
    EXPECT_TRUE(GameDatabase::GameData()->StatUpgradeData().Upgrades().empty());
    // Neither missing nor unknown members are reported, so saves written with fewer or more
    // members load without a message.
    EXPECT_EQ(log.Errors(), 0);

    // The document holds a snapshot: a later change of the record reaches it only by another upload.
    UnlockData data;
    data.unlocked = true;
    SaveManager::Upload("snapshot", data);
    data.unlocked = false;
    EXPECT_TRUE(SaveManager::Download<UnlockData>("snapshot").unlocked);
}

TEST_F(SaveDocumentTest, NullValuesAreRefusedAndTheOldValueStays) {
    StartSaveSystem(false);
    SaveManager::Upload("key", UnlockData{true});
    // The first upload has set the flag. Clearing it here makes the later check show that the
    // refused uploads set it too.
    Manager().SetDirty(false);

    // Four kinds of nothing follow: a raw null pointer, an empty shared pointer, an empty optional
    // and a JSON null. Each must be refused with its own error line, which makes the count 4.
    const GameData* none = nullptr;
    SaveManager::Upload("key", none);
    SaveManager::Upload("key", std::shared_ptr<UnlockData>());
    SaveManager::Upload("key", std::optional<int>());
    SaveManager::Upload("key", Json());

    EXPECT_EQ(log.Errors("You are trying to save null object for database key key"), 4);
    EXPECT_EQ(InternalSaveHandler::Root()["key"].dump(), R"({"unlocked":true})");
    EXPECT_TRUE(Manager().IsDirty()) << "the dirty flag is set all the same";

    // The held record has the default, unlocked false, while the document still says true. Reading
    // false afterwards shows that the pointed-to record was stored.
    auto held = std::make_shared<UnlockData>();
    SaveManager::Upload("key", held);
    EXPECT_FALSE(SaveManager::Download<UnlockData>("key").unlocked) << "a pointer is stored by what it holds";
}

TEST_F(SaveDocumentTest, AValueOfTheWrongTypeGivesTheDefaultAndAnErrorAndStaysInTheDocument) {
    WriteFile(SavePath(), R"({"level": "high", "flag": 3, "unlock": [true], "gameData": 5})");
    StartSaveSystem(false);
    // Reported once by start-up alone, before the test downloads anything; the database then falls
    // back to a fresh record.
    EXPECT_EQ(log.Errors("gameData"), 1);
    ASSERT_NE(GameDatabase::GameData(), nullptr);
    EXPECT_TRUE(GameDatabase::GameData()->ResourceData().Resources().empty()) << "a fresh record";

    EXPECT_EQ(SaveManager::Download<int>("level"), 0);
    EXPECT_FALSE(SaveManager::Download<bool>("flag"));
    EXPECT_FALSE(SaveManager::Download<UnlockData>("unlock").unlocked);
    // One line for each read of a bad value. The document is not repaired by the read, as the
    // check on level below shows.
    EXPECT_EQ(log.Errors("level"), 1);
    EXPECT_EQ(log.Errors("flag"), 1);
    EXPECT_EQ(log.Errors("unlock"), 1);
    EXPECT_EQ(InternalSaveHandler::Root()["level"], "high") << "nothing is overwritten by reading";
}

TEST_F(SaveDocumentTest, ClearSaveDataRemovesTheFilesButNotTheValuesInMemory) {
    StartSaveSystem(false);
    SaveManager::Upload("level", 4);
    SaveManager::ForceSave();
    SaveManager::ForceSave();  // the second save leaves a backup beside the file
    ASSERT_TRUE(std::filesystem::exists(platform::BackupPathFor(SavePath())));

    SaveManager::ClearSaveData();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(std::filesystem::exists(platform::BackupPathFor(SavePath())))
        << "a backup left behind would bring the cleared progress back";
    // Clearing touches the disk only. The value stays in the document, so a later save could write
    // it out again.
    EXPECT_EQ(SaveManager::Download<int>("level"), 4);
    SaveManager::ClearSaveData();  // a missing file is no error
    EXPECT_EQ(log.Errors(), 0);

    // With both files gone the new start finds nothing and level is back to 0. A remaining backup
    // would have brought back the 4, which both saves had stored.
    Relaunch(false);
    EXPECT_EQ(SaveManager::Download<int>("level"), 0);
}

// ---- A damaged save file ------------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    // Written as it stands, and compared with the copy set aside to show that the damaged bytes
    // are kept unchanged.
    const char* file;
    const char* backup;  // null: no backup
    // The document after start-up as compact JSON: the backup's content if that is readable,
    // otherwise an empty object.
    const char* expected;
};

class DamagedSaveTest : public SaveWorld, public ::testing::WithParamInterface<DamagedCase> {};

// Damaged content must not stop the start. The file is moved out of the way under a new name, the
// backup or an empty document takes its place, and the next save produces a readable file again.
TEST_P(DamagedSaveTest, IsKeptAsideAndTheGameStartsFromTheBackupOrEmpty) {
    const DamagedCase& c = GetParam();
    WriteFile(SavePath(), c.file);
    if (c.backup) WriteFile(platform::BackupPathFor(SavePath()), c.backup);

    StartSaveSystem(false);
    // At least one and not exactly one, because a case may have a damaged backup besides the
    // damaged file.
    EXPECT_GE(log.Errors("not a readable JSON object"), 1);
    EXPECT_EQ(InternalSaveHandler::Root().dump(), c.expected);

    // The prefix covers copies of the main file only. A damaged backup is set aside under a name
    // beginning with SaveData.bak, so BackupDamagedToo expects one match as well.
    auto aside = FilesStartingWith("SaveData.corrupt-");
    ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept, never deleted";
    EXPECT_EQ(ReadFile(aside[0]), c.file);

    // The game goes on and its next save is sound.
    SaveManager::Upload("after", 1);
    SaveManager::ForceSave();
    Json doc = ReadSave();
    EXPECT_EQ(doc["after"], 1);
}

// NotAnObject is valid JSON but its root is a list, which is refused like garbage. An empty file
// counts as damaged and not as a first launch, so its backup is used. In TruncatedWithBackup the
// level is the backup's 2; the 3 in the cut-off text is not salvaged.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest,
                         ::testing::Values(DamagedCase{"TruncatedWithBackup", R"({"level": 3, "gameD)",
                                                       R"({"level": 2})", R"({"level":2})"},
                                           DamagedCase{"GarbageWithoutBackup", "\x01\x02 garbage", nullptr,
                                                       "{}"},
                                           DamagedCase{"NotAnObject", "[1, 2, 3]", nullptr, "{}"},
                                           DamagedCase{"EmptyFile", "", R"({"level": 2})", R"({"level":2})"},
                                           DamagedCase{"BackupDamagedToo", "{", "{\"level\"", "{}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saving: auto-save, background save, failures --------------------------------------------------

using SaveCycleTest = SaveWorld;

TEST_F(SaveCycleTest, AutoSaveWritesAtMostOncePerIntervalAndNeverWhileNothingChanged) {
    StartSaveSystem(/*autoSave=*/true, /*interval=*/1.0f);
    // Added after the save system has started: the saver subscribes in Awake, and without a
    // SaveManager that would be refused.
    auto& saver = Make("Saver").AddComponent<IntSaver>();
    // More than two intervals pass, so an auto-save that ignored the dirty flag would show up
    // here.
    Play(2.5);
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing changed";
    EXPECT_EQ(saver.uploads, 0);

    saver.value = 5;
    SaveManager::SetDirty();
    Play(1.1);
    EXPECT_EQ(ReadSave()["value"], 5);
    EXPECT_EQ(saver.uploads, 1);
    EXPECT_FALSE(Manager().IsDirty());

    Play(3);
    EXPECT_EQ(saver.uploads, 1) << "no change, no save";

    // Changes in every frame for three seconds: one save per interval at most.
    const int before = saver.uploads;
    // 180 steps of a sixtieth of a second make three seconds, with the value changed and marked
    // dirty before every step.
    for (int frame = 0; frame < 180; ++frame) {
        saver.value = 100 + frame;
        SaveManager::SetDirty();
        Play(1.0 / 60);
    }
    // Three intervals of one second fit into the loop. How much of an interval had already run
    // when it began decides whether two or three saves fall inside it.
    EXPECT_GE(saver.uploads - before, 2);
    EXPECT_LE(saver.uploads - before, 3);
}

TEST_F(SaveCycleTest, AutoSaveWaitsInRealTimeNotGameTime) {
    StartSaveSystem(true, 1.0f);
    auto& saver = Make("Saver").AddComponent<IntSaver>();
    // Scaled time now stands still, so a wait measured in game time would never end and uploads
    // would stay 0.
    platform::Time::SetTimeScale(0.0f);
    SaveManager::SetDirty();
    Play(1.2);
    platform::Time::SetTimeScale(1.0f);
    EXPECT_EQ(saver.uploads, 1) << "a paused game still saves";
}

// Acts in the frame in which the auto-save has just started its background write.
class ActDuringWrite : public platform::Behaviour {
public:
    // Must be set before the first frame runs, as LateUpdate uses it unchecked.
    IntSaver* saver = nullptr;
    // -1 means that this has not acted yet. Storing the count later also stops it from acting a
    // second time.
    int uploadsAfterBackgroundSave = -1;

    // Waits for the frame in which the saver's first upload happens, then changes the value and
    // sends the pause within that same frame. Play completes the write only after the frame, so
    // the pause arrives before that wait. If the pause started a save of its own, the saver would
    // be called again and the stored count would be 2 instead of 1.
    void LateUpdate() override {
        if (uploadsAfterBackgroundSave >= 0 || saver->uploads == 0) return;
        saver->value = 2;
        SaveManager::SetDirty();
        platform::Engine::Current().SendApplicationPause(true);
        uploadsAfterBackgroundSave = saver->uploads;
    }
};

TEST_F(SaveCycleTest, AChangeDuringTheBackgroundWriteGoesOutWithTheNextCycle) {
    StartSaveSystem(true, 1.0f);
    auto& saver = Make("Saver").AddComponent<IntSaver>();
    auto& actor = Make("Actor").AddComponent<ActDuringWrite>();
    actor.saver = &saver;
    saver.value = 1;
    SaveManager::SetDirty();

    Play(1.2);
    ASSERT_EQ(saver.uploads, 1);
    EXPECT_EQ(actor.uploadsAfterBackgroundSave, 1)
        << "going to the background during the write saves nothing";
    // The change came after the upload, so finishing the write must not clear the flag; otherwise
    // the value 2 would never be saved.
    EXPECT_TRUE(Manager().IsDirty());
    // The file has the value from the time of the upload, not the 2 set while the write was under
    // way.
    EXPECT_EQ(ReadSave()["value"], 1);

    Play(1.2);
    EXPECT_EQ(saver.uploads, 2);
    EXPECT_EQ(ReadSave()["value"], 2);
    EXPECT_FALSE(Manager().IsDirty());
}

TEST_F(SaveCycleTest, WithAutoSaveOffOnlyForcedAndBackgroundSavesWrite) {
    StartSaveSystem(/*autoSave=*/false);
    auto& saver = Make("Saver").AddComponent<IntSaver>();
    saver.value = 3;
    SaveManager::SetDirty();
    // Three intervals at the default of one second, with the flag set all the while.
    Play(3);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["value"], 3);

    saver.value = 4;
    engine.SendApplicationPause(true);
    EXPECT_EQ(ReadSave()["value"], 4) << "written at once when sent to the background";
    // One upload from the forced save and one from the pause; the three seconds of play added
    // none.
    EXPECT_EQ(saver.uploads, 2);
    engine.SendApplicationPause(false);
    EXPECT_EQ(saver.uploads, 2) << "coming back saves nothing";
}

TEST_F(SaveCycleTest, AFailedWriteIsLoggedKeepsTheChangesDirtyAndIsRetried) {
    // A regular file where the data directory should be: nothing can be created or written below it.
    std::filesystem::path blocker = dataDir / "blocker";
    WriteFile(blocker, "not a directory");
    // Replaces the directory chosen in SetUp by one below a regular file, which cannot be created
    // as long as that file exists.
    platform::SetDataDirectoryOverride(blocker / "data");
    log.Clear();

    StartSaveSystem(true, 1.0f);
    auto& saver = Make("Saver").AddComponent<IntSaver>();
    saver.value = 7;
    SaveManager::SetDirty();
    Play(1.2);
    EXPECT_GE(log.Errors(), 1);
    EXPECT_TRUE(Manager().IsDirty()) << "the changes are still to be saved";
    // The interval also spaces the retries: one second fits once into the 1.2 seconds played, so a
    // failed write is not repeated in every frame.
    EXPECT_EQ(saver.uploads, 1);

    SaveManager::ForceSave();
    EXPECT_TRUE(Manager().IsDirty());
    EXPECT_EQ(saver.uploads, 2);

    // With the regular file gone, a directory can be created in its place. Nothing marks the
    // manager dirty again, so the save that follows comes from the flag that the failures left
    // set.
    std::filesystem::remove(blocker);
    Play(1.2);
    EXPECT_FALSE(Manager().IsDirty());
    platform::AsyncFileWriter::Shared().Shutdown();
    // The path is spelled out because SavePath() still points into the test's own data directory,
    // not below the override.
    EXPECT_EQ(Json::parse(ReadFile(blocker / "data" / "SaveData"))["value"], 7);
}

TEST_F(SaveCycleTest, TheSaveEventsComeInOrderAndNeedASaveManagerToSubscribe) {
    // The journal's address and the name together identify a subscription, and unsubscribing
    // passes the same pair. The callbacks hold the shared pointer, so the journal lives as long as
    // any of them.
    auto journal = std::make_shared<std::vector<std::string>>();
    auto record = [journal](const SaveManager::SaveEvent& event, const char* name) {
        event.Subscribe(journal.get(), name, [journal, name] { journal->push_back(name); });
    };
    record(SaveManager::OnUpload, "refused");
    EXPECT_EQ(log.Errors("There is no SaveManager"), 1);
    SaveManager::OnUpload.Unsubscribe(journal.get(), "refused");  // ignored without a manager
    EXPECT_EQ(log.Errors("There is no SaveManager"), 1);

    // The scene is built without StartSaveSystem because that also runs a frame, in which the
    // download events are raised. Here the manager exists after the build, and the callbacks can
    // subscribe before that frame.
    BuildScene(R"({"objects": [)" + SaveSystemObject(false) + "]}");
    // Each pair is subscribed in the opposite order to the one expected, so the journal shows the
    // order in which the events are raised and not the order of subscription.
    record(SaveManager::OnUpload, "upload");
    record(SaveManager::OnBeforeUpload, "before upload");
    record(SaveManager::OnAfterDownload, "after download");
    record(SaveManager::OnDownload, "download");
    Frames(1);
    SaveManager::ForceSave();
    // The refused callback is missing from the journal: a subscription made without a manager is
    // not kept for a later one.
    EXPECT_EQ(*journal, (std::vector<std::string>{"download", "after download", "before upload", "upload"}));
}

}  // namespace
}  // namespace persistence_test
