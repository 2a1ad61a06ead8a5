// The real game binary against hostile saves and command lines: it must neither hang nor crash, and
// its exit status must tell the truth.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

#ifdef SS_GAME_BINARY
namespace {

using testsupport::RunGame;
using testsupport::RunResult;

// Thirty frames are half a second of game time, at the rate of 2400 frames to 40 seconds that the
// report test below expects.
std::vector<std::string> HeadlessIn(const std::filesystem::path& dataDir, const char* frames = "30") {
    return {"--headless", "--frames", frames, "--data-dir", dataDir.string(), "--assets", SS_ASSETS_DIR};
}

// rfind() with position 0 can match at the very start and nowhere else, so this is a prefix test.
// It is needed because the text after the prefix differs from one kept file to the next.
bool HasFileStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(GameProcess, HostileSaveFilesNeitherHangNorCrashTheGame) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& save);
    };
    const Case cases[] = {
        {"a pipe", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0600); }},
        {"deeply nested",
         [](const std::filesystem::path& p) {
             // Well-formed JSON, but 100000 arrays deep: code that recurses once per level could
             // run out of stack, both when parsing it and when freeing the result.
             std::ofstream(p) << "{\"x\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        c.make(data / "SaveData");
        RunResult r = RunGame(HeadlessIn(data.Path()));
        // Checked first, because the exit status means nothing for a run that had to be given up
        // on.
        ASSERT_TRUE(r.finished) << "the game hung:\n" << r.output;
        EXPECT_FALSE(r.signalled) << r.output;
        // An unreadable save is no failure of the run: the game puts it aside, plays on and ends
        // with 0.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(HasFileStartingWith(data.Path(), "SaveData.corrupt-"))
            << "kept aside on the first launch";
        // And every launch after it starts cleanly from what the first one saved.
        EXPECT_EQ(RunGame(HeadlessIn(data.Path())).exitCode, 0);
    }
}

TEST(GameProcess, AnEndingSaveThatCannotBeWrittenIsAFailure) {
    testsupport::TempDir scratch;
    // A regular file in the middle of the path stops the directory from being created even for a
    // privileged user, whom missing permissions would not stop.
    std::ofstream(scratch / "file") << "x";
    // A data directory that cannot be created: the run plays, and its save has nowhere to go.
    RunResult r = RunGame(HeadlessIn(scratch / "file" / "sub"));
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
}

TEST(GameProcess, RunLengthsOutOfRangeAreRefusedBriefly) {
    testsupport::TempDir data;
    // About 1e300, which still fits a double, so it has to fail on range and not on conversion. At
    // 300 characters it would also break the length limit below if the message repeated it in
    // full.
    const std::string huge(300, '9');
    // "nan" and "inf" are accepted by the usual number parsers, and nan makes every ordering
    // comparison false, so a plain "too small or too large" test would let it through.
    for (std::string bad : {"nan", "inf", "-inf", "1e300", "-1", "0", "abc", huge.c_str()}) {
        SCOPED_TRACE(bad);
        // The short limit of 10 makes a length that was wrongly accepted show up as an unfinished
        // run.
        RunResult r = RunGame({"--headless", "--seconds", bad, "--data-dir", data.Path().string()}, 10);
        ASSERT_TRUE(r.finished) << "ran on";
        EXPECT_NE(r.exitCode, 0);
        EXPECT_LT(r.output.size(), 300u) << r.output;
        EXPECT_NE(r.output.find("--seconds"), std::string::npos) << r.output;
    }
    RunResult frames = RunGame({"--headless", "--frames", "1e300", "--data-dir", data.Path().string()}, 10);
    EXPECT_NE(frames.exitCode, 0);
}

TEST(GameProcess, TheAssetCheckTakesItsOptionsBeforeOrAfterTheCommand) {
    EXPECT_EQ(RunGame({"--assets", SS_ASSETS_DIR, "check-assets"}).exitCode, 0);
    RunResult after = RunGame({"check-assets", "--assets", SS_ASSETS_DIR});
    EXPECT_EQ(after.exitCode, 0) << after.output;
    // An empty directory has none of the assets, so the check has to report failure. This also
    // shows that an option after the command is really used.
    testsupport::TempDir empty;
    EXPECT_NE(RunGame({"check-assets", "--assets", empty.Path().string()}).exitCode, 0);
}

// Parsing with exceptions turned off gives a discarded value for a missing or malformed file. Such
// a value is not an object, which is why callers assert is_object() before they read fields.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The plaza demonstration keeps its own save: a pile worth 1200 picked up, a pad of 1000 paid.
std::vector<std::string> PlazaRun(const std::filesystem::path& dataDir, const char* frames,
                                  const std::filesystem::path& report) {
    // The report path is added last, directly after "--report", because an option's value has to
    // follow it.
    auto args = HeadlessIn(dataDir, frames);
    for (const char* a : {"--scene", "scenes/PlazaDemo.json", "--report"}) args.push_back(a);
    args.push_back(report.string());
    return args;
}

TEST(GameProcess, ARunWritesItsReportAndTheNextRunStartsFromTheSavedMoney) {
    testsupport::TempDir data;
    // The report may lie in the data directory, as its name is not one the game uses for itself.
    RunResult first = RunGame(PlazaRun(data.Path(), "2400", data / "first.json"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json r = ReadJson(data / "first.json");
    ASSERT_TRUE(r.is_object()) << "well-formed JSON";
    for (const char* key : {"frames", "gameSeconds", "frameTimeMs", "shields", "notes", "money", "purchases",
                            "city", "pools", "allocationsPerFrame"})
        EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_EQ(r["frames"], 2400);
    // 2400 frames at 60 per second make exactly 40 seconds, so game time follows the frame count
    // and not the clock.
    EXPECT_DOUBLE_EQ(r["gameSeconds"].get<double>(), 40.0);
    const auto& t = r["frameTimeMs"];
    EXPECT_GT(t["mean"].get<double>(), 0);
    EXPECT_LE(t["p50"].get<double>(), t["p99"].get<double>());
    EXPECT_LE(t["p99"].get<double>(), t["max"].get<double>());
    for (const char* key : {"handedIn", "repaired", "delivered"})
        EXPECT_TRUE(r["shields"][key].is_number()) << key;
    // Twelve notes bring in the 1200 earned below, which is 100 a note.
    EXPECT_EQ(r["notes"]["pickedUp"], 12);
    // The figures have to balance: 0 at the start, plus 1200 earned, minus 1000 for the pad,
    // leaves 200 held.
    EXPECT_EQ(r["money"], (nlohmann::json{{"starting", 0},
                                          {"earned", 1200},
                                          {"spent", 1000},
                                          {"held", 200},
                                          {"fromJail", 0},
                                          {"fromAway", 0}}));
    EXPECT_EQ(r["purchases"], nlohmann::json::array({"plaza_pad"}));
    // The plaza has no city: every one of its figures is there, and nothing happened.
    for (const char* key : {"enemyCarsDestroyed", "rams", "criminalsCaptured", "criminalsUncaught",
                            "prisonersReleased", "prisonersJailed", "xpEarned", "xpLevelIndex", "stageIndex"})
        EXPECT_EQ(r["city"][key], 0) << key;
    EXPECT_GE(r["pools"]["Demo_MoneyObjectPool"].get<int>(), 12);
#ifdef SS_SANITIZED
    // Sanitized builds report null in place of a number. The key is still present, as the loop
    // over the keys above requires.
    EXPECT_TRUE(r["allocationsPerFrame"].is_null());
#else
    EXPECT_TRUE(r["allocationsPerFrame"].is_number());
#endif

    // Sixty frames are enough, since what matters is the state loaded at the start: the 200 held
    // at the end of the first run has to come back as this run's starting money.
    RunResult second = RunGame(PlazaRun(data.Path(), "60", data / "second.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const nlohmann::json again = ReadJson(data / "second.json");
    EXPECT_EQ(again["frames"], 60);
    EXPECT_EQ(
        again["money"],
        (nlohmann::json{
            {"starting", 200}, {"earned", 0}, {"spent", 0}, {"held", 200}, {"fromJail", 0}, {"fromAway", 0}}))
        << "the money held when play began, after the save loaded";
    EXPECT_EQ(again["purchases"], nlohmann::json::array()) << "the pad was bought in the first run";
}

TEST(GameProcess, AReportThatCannotBeWrittenFailsTheRunButItsProgressIsSaved) {
    struct Case {
        const char* name;
        std::filesystem::path (*place)(const std::filesystem::path& scratch);
    };
    const Case cases[] = {
        {"in a missing directory",
         [](const std::filesystem::path& s) { return s / "missing" / "report.json"; }},
        {"in place of a directory",
         [](const std::filesystem::path& s) {
             // The directory takes the very name the report is meant to have, so no file can be
             // opened for writing there.
             std::filesystem::create_directory(s / "dir");
             return s / "dir";
         }},
        {"under a regular file",
         [](const std::filesystem::path& s) {
             std::ofstream(s / "file") << "x";
             return s / "file" / "report.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report's place and the data directory are kept apart, so that whatever blocks the
        // report cannot hinder the save.
        testsupport::TempDir data, scratch;
        auto args = HeadlessIn(data.Path());
        args.push_back("--report");
        args.push_back(c.place(scratch.Path()).string());
        RunResult r = RunGame(args);
        ASSERT_TRUE(r.finished);
        // Exactly 1, the status of a run that was played and then failed. A refusal before play
        // would give 2 and leave no save.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("run report could not be written"), std::string::npos) << r.output;
        EXPECT_TRUE(std::filesystem::is_regular_file(data / "SaveData")) << "the run saved first";
    }
}

// The bot plays the real station for ten minutes of game time, twice on the same data directory:
// the first run's shields come back as money, which buys a pad and a stat step; the second run
// starts with the money the first one saved and buys nothing the first one already bought.
std::vector<std::string> BotRun(const std::filesystem::path& dataDir, const std::filesystem::path& report) {
    // 600 seconds at 60 frames each are the 36000 frames the first report has to show.
    return {"--headless", "--bot",       "--seconds", "600",           "--data-dir",  dataDir.string(),
            "--assets",   SS_ASSETS_DIR, "--report",  report.string(), "--log-level", "warn"};
}

// What came in minus what went out has to equal the change in money held. In the plaza run above
// that is 1200 - 1000 = 200 - 0. It holds for a later run too, because the starting money is
// subtracted.
void ExpectMoneyAddsUp(const nlohmann::json& r) {
    const auto& m = r["money"];
    EXPECT_EQ(m["earned"].get<long>() - m["spent"].get<long>(),
              m["held"].get<long>() - m["starting"].get<long>())
        << m.dump();
}

TEST(GameProcess, TheBotRunsTheStationAndASecondRunGoesOnFromTheFirst) {
    testsupport::TempDir data;
    // Ten minutes of game time take far more work than the short runs above, hence the longer
    // limit of 300.
    RunResult first = RunGame(BotRun(data.Path(), data / "first.json"), 300);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
    const nlohmann::json a = ReadJson(data / "first.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["frames"], 36000);
    EXPECT_GT(a["shields"]["delivered"].get<int>(), 10);
    EXPECT_GT(a["money"]["earned"].get<int>(), 0);
    EXPECT_GT(a["notes"]["pickedUp"].get<int>(), 0);
    // Nothing is picked up that was not paid out, but for the thirteen welcome notes a new game lays
    // on the pile.
    EXPECT_LE(a["notes"]["pickedUp"].get<int>(), a["notes"]["paidOut"].get<int>() + 13);
    ExpectMoneyAddsUp(a);
    // The two kinds are told apart by their ids: a stat step has a colon in it, while a table or
    // an assistant is one of five fixed names. Other purchases count towards neither, and one of
    // each kind is enough.
    bool boughtPlace = false, boughtStep = false;
    for (const auto& id : a["purchases"]) {
        const std::string s = id.get<std::string>();
        boughtStep |= s.find(':') != std::string::npos;
        for (const char* place : {"pad_table_2", "pad_table_3", "pad_cashier", "pad_taker", "pad_provider"})
            boughtPlace |= s == place;
    }
    EXPECT_TRUE(boughtPlace) << "a table or an assistant: " << a["purchases"].dump();
    EXPECT_TRUE(boughtStep) << "a stat step: " << a["purchases"].dump();

    RunResult second = RunGame(BotRun(data.Path(), data / "second.json"), 300);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const nlohmann::json b = ReadJson(data / "second.json");
    ASSERT_TRUE(b.is_object());
    // Compared with the first report and not with a fixed sum, because what the bot earns is not
    // known in advance.
    EXPECT_EQ(b["money"]["starting"], a["money"]["held"]) << "the money saved when the first run ended";
    ExpectMoneyAddsUp(b);
    EXPECT_GT(b["shields"]["delivered"].get<int>(), 10);
    // Each new id is compared with each earlier one. An overlap would mean that a purchase was
    // lost from the save and paid for again.
    for (const auto& id : b["purchases"])
        for (const auto& earlier : a["purchases"]) EXPECT_NE(id, earlier) << "bought twice";
}

}  // namespace
#endif
