// The real game binary refusing, before it touches anything, the command lines and situations that
// would lose the player's progress: output files written over the save, two runs on one data
// directory, a data directory that names none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/storage/DataDirectory.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

// Two sessions in one process conflict like two processes; one after the other they do not.
TEST(SessionGuards, ASessionOnADirectoryInUseIsRefusedAndWritesNothing) {
    // The directory outlives the sessions below: locals are destroyed in reverse order, so each
    // session is gone before its files are removed.
    testsupport::TempDir data;
    app::Options options;
    options.headless = true;
    options.dataDir = data.Path();
    options.assetsDir = SS_ASSETS_DIR;
    {
        // Refused() is asked before Start(), so a session has to settle its claim on the directory
        // while it is being constructed.
        app::Session first(options);
        ASSERT_FALSE(first.Refused());
        ASSERT_TRUE(first.Start());
        {
            // Built while the first session is still alive, which is what makes the two conflict.
            // Start() and Finish() stay callable on a refused session: the one returns false, the
            // other gives the refusal's exit code.
            app::Session second(options);
            EXPECT_TRUE(second.Refused());
            EXPECT_FALSE(second.Start());
            EXPECT_EQ(second.Finish(), app::kRefusedExitCode);
        }
        // Has to be checked before the first session finishes. Once that one has saved, a file
        // found here could no longer be blamed on the second.
        EXPECT_FALSE(std::filesystem::exists(data / "SaveData")) << "the refused session saved nothing";
        first.Engine().StepSeconds(1);
        EXPECT_EQ(first.Finish(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(data / "SaveData"));
    // The first session was finished and destroyed at the end of the block above, so the same
    // options now succeed, although the directory already holds a save.
    app::Session next(options);
    EXPECT_FALSE(next.Refused());
    EXPECT_TRUE(next.Start());
    next.End();
    // The override belongs to the process, not to a session. Left in place, it could point later
    // tests at a directory that no longer exists.
    platform::ClearDataDirectoryOverride();
}

#ifdef SS_GAME_BINARY
namespace {

namespace fs = std::filesystem;
using testsupport::GameProcess;
using testsupport::RunGame;
using testsupport::RunResult;
using testsupport::TempDir;

// The frame count is text because it goes straight into the argument list. The default of 30 keeps
// a run short.
std::vector<std::string> HeadlessIn(const fs::path& dataDir, const char* frames = "30") {
    return {"--headless", "--frames", frames, "--data-dir", dataDir.string(), "--assets", SS_ASSETS_DIR};
}

// Takes the list by value, so the caller's own list is unchanged and can be extended again in
// another way.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every entry of a directory (not descending into subdirectories) with its content.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    // A sorted map makes two snapshots comparable, whatever order the file system lists the
    // entries in.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        // The entry is made before the file type is looked at, so a subdirectory is recorded too,
        // with empty content, and one that appears or vanishes still changes the snapshot.
        std::string& content = files[e.path().filename().string()];
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        content = s.str();
    }
    return files;
}

// A data directory holding a save, its backup and the preferences; the run is refused when `args`
// (given the scratch and data directories) are used, and nothing in the directory changes.
void ExpectRefusedLeavingTheSaveAlone(
    const std::function<std::vector<std::string>(const fs::path&, const fs::path&)>& args) {
    TempDir scratch, data;
    std::ofstream(data / "SaveData") << R"({"money":1234})";
    std::ofstream(data / "SaveData.bak") << R"({"money":1000})";
    std::ofstream(data / "Preferences.json") << R"({"muted":"1"})";
    // Has to run before the snapshot. Some callbacks create entries in the data directory, such as
    // "sub" or "analytics", and these would otherwise look like changes made by the game.
    const auto arguments = args(scratch.Path(), data.Path());
    const auto before = Contents(data.Path());
    RunResult r = RunGame(arguments);
    // Leaves this helper but not the calling test, so the caller's loop goes on with its next
    // case.
    ASSERT_TRUE(r.finished);
    // 2 is the status of a refusal, as opposed to 1 for a run that was played and then failed.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("refusing to start"), std::string::npos) << r.output;
    EXPECT_EQ(Contents(data.Path()), before) << "nothing in the data directory read or written";
    EXPECT_FALSE(fs::exists(scratch / "out"));
}

TEST(ProcessGuards, OutputFilesOverTheGamesOwnFilesAreRefusedBeforeTheRunTouchesAnything) {
    // The prepared directory holds just the save, its backup and the preferences. The lock,
    // temporary, corrupt and partial names do not exist there, so they have to be recognised by
    // name and not by finding a file.
    for (const char* own :
         {"SaveData", "SaveData.bak", "SaveData.lock", "Preferences.json", ".SaveData.tmp-1-0",
          "SaveData.corrupt-20260101-000000", "SaveData.partial-20260101-000000"}) {
        for (const char* option : {"--report", "--screenshot"}) {
            SCOPED_TRACE(std::string(option) + " " + own);
            ExpectRefusedLeavingTheSaveAlone([&](const fs::path&, const fs::path& d) {
                return With(HeadlessIn(d), {option, (d / own).string()});
            });
        }
    }
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; both
        // directories arrive as arguments.
        std::vector<std::string> (*args)(const fs::path& scratch, const fs::path& data);
    };
    const Case cases[] = {
        {"the data directory itself",
         [](const fs::path&, const fs::path& d) {
             // Appending an empty path adds a trailing separator, so the option names the
             // directory itself and no file in it.
             return With(HeadlessIn(d), {"--report", (d / "").string()});
         }},
        {"the save through ..",
         [](const fs::path&, const fs::path& d) {
             // The subdirectory has to exist, or the system could not follow the path through it
             // and back up to the save.
             fs::create_directory(d / "sub");
             return With(HeadlessIn(d), {"--report", (d / "sub" / ".." / "SaveData").string()});
         }},
        {"a symbolic link to the save",
         [](const fs::path& s, const fs::path& d) {
             // The link lies outside the data directory, so comparing path text would find nothing
             // wrong; the link has to be followed.
             fs::create_symlink(d / "SaveData", s / "link.json");
             return With(HeadlessIn(d), {"--report", (s / "link.json").string()});
         }},
        {"the data directory given through a link",
         [](const fs::path& s, const fs::path& d) {
             // The reverse case: the data directory is the one spelled through a link, while the
             // report uses the real path.
             fs::create_directory_symlink(d, s / "data-link");
             return With(HeadlessIn(s / "data-link"), {"--report", (d / "SaveData").string()});
         }},
        {"the analytics record",
         [](const fs::path&, const fs::path& d) {
             fs::create_directory(d / "analytics");
             return With(HeadlessIn(d), {"--report", (d / "analytics" / "events-1.jsonl").string()});
         }},
        {"report and screenshot in one file",
         [](const fs::path& s, const fs::path& d) {
             // Two spellings of one file. It does not exist yet, so the clash has to show from the
             // paths, without a file to compare.
             return With(HeadlessIn(d),
                         {"--report", (s / "out").string(), "--screenshot", (s / "." / "out").string()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefusedLeavingTheSaveAlone(c.args);
    }
}

// What a run logs once it has loaded the save and the first scene.
constexpr const char* kStarted = "[info] data directory: ";

TEST(ProcessGuards, ASecondRunOnADataDirectoryInUseIsRefusedAndAKilledRunLeavesItFree) {
    TempDir data;
    // Far more frames than the test waits for, so the run is still going when a signal ends it.
    const auto longRun = With(HeadlessIn(data.Path(), "100000000"), {"--log-level", "info"});
    {
        GameProcess first(longRun);
        ASSERT_TRUE(first.WaitForOutput(kStarted, 60)) << first.Output();
        // "second.json" is not one of the game's own names, so the refusal has to come from the
        // directory being in use and not from the guard on output files.
        RunResult second =
            RunGame(With(HeadlessIn(data.Path()), {"--report", (data / "second.json").string()}));
        EXPECT_EQ(second.exitCode, 2) << second.output;
        EXPECT_NE(second.output.find("another Shield Station is already running on this data directory: " +
                                     data.Path().string()),
                  std::string::npos)
            << second.output;
        EXPECT_EQ(second.output.find(kStarted), std::string::npos) << "it never loaded the save";
        EXPECT_FALSE(fs::exists(data / "second.json"));

        // The run answers SIGTERM by ending normally, hence status 0 and not a death by signal.
        first.Signal(SIGTERM);
        RunResult ended = first.Wait();
        EXPECT_EQ(ended.exitCode, 0) << ended.output;
    }
    {
        GameProcess killed(longRun);
        ASSERT_TRUE(killed.WaitForOutput(kStarted, 60)) << killed.Output();
        // SIGKILL cannot be caught, so none of the game's own cleanup runs. Wait() then makes sure
        // the process is gone before the next run starts.
        killed.Signal(SIGKILL);
        EXPECT_TRUE(killed.Wait().signalled);
    }
    RunResult after = RunGame(HeadlessIn(data.Path()));
    EXPECT_EQ(after.exitCode, 0) << "the kernel released the killed run's lock:\n" << after.output;
}

TEST(ProcessGuards, ADataDirectoryThatNamesNoDirectoryIsRefused) {
    TempDir scratch;
    // Where the game falls back to without --data-dir: it must not play there.
    const fs::path fallback = scratch / "fallback";
    // The test never creates the fallback directory, so its mere existence afterwards shows that a
    // run went there.
    const GameProcess::Environment environment{{"SHIELDSTATION_DATA_DIR", fallback.string()}};
    std::ofstream(scratch / "file") << "not a directory";
    fs::create_symlink(scratch / "file", scratch / "link");
    const std::vector<std::string> cases[] = {
        {"--data-dir", ""},
        {"--data-dir="},
        {"--data-dir", (scratch / "file").string()},
        {"--data-dir", (scratch / "link").string()},
    };
    for (const auto& dataDir : cases) {
        SCOPED_TRACE(dataDir.back());
        // HeadlessIn() is not used here because it would add a valid --data-dir of its own.
        auto args = With({"--headless", "--frames", "30", "--assets", SS_ASSETS_DIR}, dataDir);
        RunResult r = RunGame(args, 60, environment);
        ASSERT_TRUE(r.finished);
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_NE(r.exitCode, 1) << "refused, not played and failed:\n" << r.output;
        EXPECT_FALSE(fs::exists(fallback)) << "played on the default data directory:\n" << r.output;
    }
    std::ifstream in(scratch / "file");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not a directory");
}

TEST(ProcessGuards, TheBotWithoutADataDirectoryPlaysOnANewTemporaryOne) {
    TempDir scratch;
    const fs::path fallback = scratch / "player";
    const fs::path tmp = scratch / "tmp";
    // Created up front, unlike the fallback in the test above, because is_empty() throws on a path
    // that does not exist.
    fs::create_directories(fallback);
    fs::create_directories(tmp);
    const GameProcess::Environment environment{{"SHIELDSTATION_DATA_DIR", fallback.string()},
                                               {"TMPDIR", tmp.string()}};
    for (int run = 0; run < 2; ++run) {
        RunResult r =
            RunGame({"--headless", "--bot", "--frames", "60", "--assets", SS_ASSETS_DIR}, 60, environment);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("the bot plays on a new temporary data directory"), std::string::npos)
            << r.output;
    }
    EXPECT_TRUE(fs::is_empty(fallback)) << "the bot played on the player's data directory";
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(tmp)) made.push_back(entry.path());
    ASSERT_EQ(made.size(), 2u) << "each run gets a directory of its own";
    // The temporary directories are still there after their runs, each with its save.
    for (const auto& dir : made) EXPECT_TRUE(fs::is_regular_file(dir / "SaveData")) << dir;
}

TEST(ProcessGuards, WindowSizesAreCappedAtWhatTheRendererDraws) {
    TempDir data;
    // Each size breaks the limit in one dimension: 8193 is one too wide, 16384 is twice the height
    // allowed. The run below shows that 8192 itself is accepted.
    for (const char* size : {"8193x960", "540x16384"}) {
        SCOPED_TRACE(size);
        RunResult r = RunGame(With(HeadlessIn(data.Path()), {"--window", size}));
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find("8192"), std::string::npos) << "the message names the limit:\n" << r.output;
    }
    EXPECT_EQ(RunGame(With(HeadlessIn(data.Path()), {"--window", "8192x8192"})).exitCode, 0);
}

}  // namespace
#endif
