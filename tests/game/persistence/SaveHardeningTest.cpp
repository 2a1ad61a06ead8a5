// Save files that are partly wrong, missing, damaged or hostile: what can be read is read, nothing
// of the player's is lost, and the game starts every time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "PersistenceTestSupport.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/InternalSaveHandler.h"
#include "platform/storage/Files.h"

namespace {

using namespace persistence_test;
using SaveSystem::Internal::InternalSaveHandler;

// Both helpers dereference GameDatabase::GameData() unchecked, so a test may call them only after
// StartSaveSystem has built the database. They return copies of the maps: a test can index one
// with [] without adding an entry to the live record, and a missing key then reads as 0.
class SaveHardeningTest : public SaveWorld {
protected:
    // The root record as the game sees it after the start-up download.
    std::map<std::string, int> Resources() { return GameDatabase::GameData()->ResourceData().Resources(); }
    std::map<std::string, int> Upgrades() { return GameDatabase::GameData()->StatUpgradeData().Upgrades(); }
};

// One save file and what must come out of it. The file text is written as it stands and later
// compared byte for byte with the copy kept beside the save.
struct PartialCase {
    const char* name;
    const char* file;
    std::map<std::string, int> resources;  // what the game reads and saves back
    std::map<std::string, int> upgrades;
    bool copyKept;  // something was dropped or changed, so the original is kept beside the save
};

class PartlyReadableSaveTest : public SaveHardeningTest, public ::testing::WithParamInterface<PartialCase> {};

// The file is put in place before the save system starts, because the root record is read during
// start-up. The same resources must then come back twice: from the record in memory, and from the
// file after it has been saved again.
TEST_P(PartlyReadableSaveTest, KeepsWhatCanBeReadAndACopyOfTheOriginal) {
    const PartialCase& c = GetParam();
    WriteFile(SavePath(), c.file);
    // Auto-save is off, so the two forced saves below are the ones this test counts on when it
    // looks at the copies.
    StartSaveSystem(false);
    EXPECT_EQ(Resources(), c.resources);
    EXPECT_EQ(Upgrades(), c.upgrades);

    SaveManager::ForceSave();
    SaveManager::ForceSave();  // a second save rotates the first into the backup
    Json saved = ReadSave()["gameData"];
    // The extra parentheses keep the comma inside the map's template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((saved["resourceData"]["resources"].get<std::map<std::string, int>>()), c.resources);

    // Looked up after two saves: the second one must neither add another copy nor overwrite the
    // first with the already reduced document.
    auto copies = FilesStartingWith("SaveData.partial-");
    if (c.copyKept) {
        ASSERT_EQ(copies.size(), 1u) << "the original is kept once, before the first save replaces it";
        EXPECT_EQ(ReadFile(copies[0]), c.file);
        EXPECT_GE(log.Errors(), 1);
    } else {
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(log.Errors(), 0);
    }
}

// In OneBadEntry "lots" is no number, so money is dropped while xp and the neighbouring upgrades
// survive. The clamped cases lie beyond the int limits: 3000000000 is more than 2147483647. Sound
// has no statUpgradeData at all and still expects no copy and no error, so a missing member does
// not count as damage.
INSTANTIATE_TEST_SUITE_P(
    Documents, PartlyReadableSaveTest,
    ::testing::Values(
        PartialCase{"Sound",
                    R"({"gameData":{"resourceData":{"resources":{"money":123,"xp":45}}}})",
                    {{"money", 123}, {"xp", 45}},
                    {},
                    false},
        PartialCase{
            "SubRecordOfTheWrongType",
            R"({"gameData":{"resourceData":{"resources":{"money":123,"xp":45}},"statUpgradeData":"s"}})",
            {{"money", 123}, {"xp", 45}},
            {},
            true},
        PartialCase{
            "OneBadEntry",
            R"({"gameData":{"resourceData":{"resources":{"money":"lots","xp":45}},"statUpgradeData":{"upgrades":{"speed":2}}}})",
            {{"xp", 45}},
            {{"speed", 2}},
            true},
        PartialCase{"TooLargeIsClamped",
                    R"({"gameData":{"resourceData":{"resources":{"money":3000000000}}}})",
                    {{"money", INT_MAX}},
                    {},
                    true},
        PartialCase{"TooSmallIsClamped",
                    R"({"gameData":{"resourceData":{"resources":{"money":-3000000000}}}})",
                    {{"money", INT_MIN}},
                    {},
                    true},
        PartialCase{"RootOfTheWrongType", R"({"gameData":[1,2]})", {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveHardeningTest, OutOfRangeNumbersAreClampedForEveryNumberType) {
    // Here huge is 2^64 - 1, which fits an unsigned 64-bit number but not a long long, and far
    // lies below the lowest float, about -3.4e38, while a double holds it.
    WriteFile(SavePath(),
              R"({"big": 3000000000, "negative": -1, "huge": 18446744073709551615, "far": -1e300})");
    StartSaveSystem(false);
    EXPECT_EQ(SaveManager::Download<int>("big"), INT_MAX);
    EXPECT_EQ(SaveManager::Download<unsigned>("negative"), 0u);
    EXPECT_EQ(SaveManager::Download<long long>("huge"), LLONG_MAX);
    EXPECT_EQ(SaveManager::Download<float>("far"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(SaveManager::Download<double>("far"), -1e300);
    // Five reads but four reports: far read as a double fits and is returned unchanged.
    EXPECT_EQ(log.Errors("out of range"), 4);
}

// A whole number is one whatever its spelling: a whole number the type cannot hold is clamped with
// the one out-of-range line, one with a fraction (or no number at all) is refused.
TEST_F(SaveHardeningTest, WholeNumbersReadTheSameWhateverTheirSpelling) {
    struct Case {
        const char* stored;
        // The two results differ where only int is too narrow: 4294967301 is 2^32 + 5, which int
        // clamps to INT_MAX and long long returns as it is.
        long long asInt, asLong;
        const char* report;  // a line every refused or clamped value gives, naming key, value and result
    };
    const Case cases[] = {
        {"100", 100, 100, nullptr},
        {"1e2", 100, 100, nullptr},
        {"-3.0", -3, -3, nullptr},
        {"1e30", INT_MAX, LLONG_MAX, "key is out of range (1e+30); it is clamped to "},
        {"-1e30", INT_MIN, LLONG_MIN, "key is out of range (-1e+30); it is clamped to "},
        {"1.0e19", INT_MAX, LLONG_MAX, "key is out of range (1e+19); it is clamped to "},
        {"9223372036854775808", INT_MAX, LLONG_MAX,
         "key is out of range (9223372036854775808); it is clamped to "},
        {"4294967301", INT_MAX, 4294967301, "key is out of range (4294967301); it is clamped to 2147483647"},
        {"2.5", 0, 0, "key cannot be read (not a whole number)"},
        {"true", 0, 0, "key cannot be read (not a whole number)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(SavePath(), std::string(R"({"key": )") + c.stored + "}");
        // Rebuilds the save system so that the document comes from the file just written and not
        // from the previous case.
        Relaunch(false);
        // Start-up messages are dropped here, so the checks below see what the two downloads log
        // and nothing else.
        log.Clear();
        EXPECT_EQ(SaveManager::Download<int>("key"), c.asInt);
        EXPECT_EQ(SaveManager::Download<long long>("key"), c.asLong);
        if (c.report) {
            EXPECT_GE(log.Errors(c.report), 1) << "one wording whatever the magnitude";
            // Checks both directions: a refused value must give the whole-number message, and a
            // clamped one must not give it as well.
            EXPECT_EQ(log.Errors("not a whole number") > 0,
                      std::string(c.report).find("whole") != std::string::npos);
        } else {
            EXPECT_EQ(log.Errors(), 0);
        }
    }
    WriteFile(SavePath(), R"({"key": 1e300})");
    Relaunch(false);
    EXPECT_EQ(SaveManager::Download<float>("key"), std::numeric_limits<float>::max());
    // The limit in the message is the largest float printed with the digits of a double. The log
    // still holds the last case's lines, but none of those mention 1e+300.
    EXPECT_EQ(log.Errors("key is out of range (1e+300); it is clamped to 3.4028234663852886e+38"), 1);
}

// Optional numbers and lists of numbers are read checked too, never by the JSON library's own
// conversion (which wraps 2^32 + 5 into 5 and is undefined for 1e300); a list is reported once,
// however many of its entries had to change.
TEST_F(SaveHardeningTest, OptionalNumbersAndListsOfNumbersAreReadChecked) {
    // For an int list, pile becomes INT_MAX, 5, INT_MIN, 7: the first and fourth entries are
    // clamped, "x" and 2.5 are left out, and the rest keep their order.
    WriteFile(SavePath(), R"({"far": 1e300, "wrapped": 4294967301, "half": 2.5, "none": null,
        "pile": [3000000000, "x", 5, -1e300, 2.5, 7], "notAList": {"a": 1}})");
    StartSaveSystem(false);
    EXPECT_EQ(SaveManager::Download<std::optional<int>>("far"), INT_MAX);
    EXPECT_EQ(SaveManager::Download<std::optional<int>>("wrapped"), INT_MAX);
    // A refused number gives an empty optional, not 0, so a caller can tell it from a stored zero.
    EXPECT_EQ(SaveManager::Download<std::optional<int>>("half"), std::nullopt);
    EXPECT_EQ(SaveManager::Download<std::optional<int>>("none"), std::nullopt);
    EXPECT_EQ(SaveManager::Download<std::optional<float>>("far"), std::numeric_limits<float>::max());
    const std::vector<int> pile{INT_MAX, 5, INT_MIN, 7};
    EXPECT_EQ(SaveManager::Download<std::vector<int>>("pile"), pile);
    EXPECT_EQ(SaveManager::Download<std::optional<std::vector<int>>>("pile"), pile);
    // The list is read twice, as a plain and as an optional vector. Each read gives one line for
    // its two clamped entries and one for the two it leaves out, hence 2 for both messages.
    EXPECT_EQ(log.Errors("pile: 2 entries are out of range; they are clamped"), 2);
    EXPECT_EQ(log.Errors("pile: 2 entries are not numbers; they are left out"), 2);
    EXPECT_EQ(SaveManager::Download<std::optional<std::vector<int>>>("notAList"), std::nullopt);
    EXPECT_EQ(log.Errors("notAList cannot be read (not a list)"), 1);
}

TEST_F(SaveHardeningTest, AMissingSaveWithASoundBackupContinuesFromTheBackupAndKeepsIt) {
    const std::string backup = R"({"gameData":{"resourceData":{"resources":{"money":123}}}})";
    WriteFile(platform::BackupPathFor(SavePath()), backup);
    StartSaveSystem(false);
    EXPECT_EQ(Resources()["money"], 123);
    EXPECT_GE(log.Warnings("continuing from its backup"), 1);

    // One save only: there is no main file to move into the backup's place, so the backup must
    // still hold 123 afterwards.
    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], 123);
    EXPECT_EQ(Json::parse(ReadFile(
                  platform::BackupPathFor(SavePath())))["gameData"]["resourceData"]["resources"]["money"],
              123);
}

TEST_F(SaveHardeningTest, ADamagedBackupIsKeptAsideBeforeTheNextSaveReplacesIt) {
    WriteFile(SavePath(), R"({"level": 3})");
    WriteFile(platform::BackupPathFor(SavePath()), R"({"level": )");
    // No save follows in this test, so the damaged backup has to be set aside during start-up
    // already, although the main file is sound and the level comes from there.
    StartSaveSystem(false);
    EXPECT_EQ(SaveManager::Download<int>("level"), 3);
    auto aside = FilesStartingWith("SaveData.bak.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), R"({"level": )");
}

TEST_F(SaveHardeningTest, HostileFilesAreKeptAsideAndTheGameStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The nested arrays are balanced, so their depth of 100000 is the difficulty, not their
    // syntax. 1e400 is beyond the largest double, about 1.8e308. Opening a pipe for reading blocks
    // until someone writes to it, so a plain read would hang the start.
    const Case cases[] = {
        {"deeply nested",
         [&](const std::filesystem::path& p) {
             WriteFile(p, "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
         }},
        {"number overflow", [&](const std::filesystem::path& p) { WriteFile(p, R"({"x": 1e400})"); }},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's leftovers: a backup would be loaded where an empty document
        // is expected, and an older copy set aside would spoil the count of one. remove_all is
        // needed because the entry can be a directory.
        for (auto& f : FilesStartingWith("SaveData")) std::filesystem::remove_all(f);
        c.make(SavePath());
        Relaunch(false);
        EXPECT_EQ(InternalSaveHandler::Root().dump(), "{}");
        EXPECT_EQ(FilesStartingWith("SaveData.corrupt-").size(), 1u) << "kept aside, never deleted";
        // Saving must work again at the same path, which a directory or pipe still standing there
        // would prevent.
        SaveManager::ForceSave();
        EXPECT_TRUE(ReadSave().is_object());
    }
}

TEST_F(SaveHardeningTest, TemporaryFilesOfKilledWritersAreRemovedAtStartUp) {
    // A writer that has ended: a child that exited.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running the exit handlers and stream flushes it
    // inherited from the test process.
    if (child == 0) _exit(0);
    // Reaps the child. Until then it stays a zombie whose process id still exists, and a check for
    // a living process would find it.
    waitpid(child, nullptr, 0);
    const auto stale = dataDir / (".SaveData.tmp-" + std::to_string(child) + "-0");
    const auto staleBackup = dataDir / (".SaveData.bak-tmp-" + std::to_string(child) + "-3");
    // A writer still running (this test process) whose file must stay, and an unrelated dot-file.
    const auto running = dataDir / (".SaveData.tmp-" + std::to_string(getppid()) + "-0");
    const auto unrelated = dataDir / ".SaveData.notes";
    // All four files have the same content, so only the name can decide which go: it carries a
    // process id, or none in the case of the notes file. The one that must stay has the id of this
    // process's parent, which is alive.
    for (const auto& p : {stale, staleBackup, running, unrelated}) WriteFile(p, "{");

    StartSaveSystem(false);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(staleBackup));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

}  // namespace
