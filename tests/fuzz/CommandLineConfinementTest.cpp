// The command-line harness runs fuzzed arguments with the fuzzer's rights, root included: whatever
// path an argument or a file name of the input gives, the run reads its data and writes its files only
// inside the harness's own temporary directory, and stays short.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/HarnessRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandLineHarness, EveryPathTheArgumentsGiveEndsInsideTheRunsDirectory) {
    struct Case {
        std::vector<std::string> arguments;
        const char* report;  // where the report goes, inside the directory ("" : none)
        const char* screenshot;
        const char* scene;
    };
    const Case cases[] = {
        {{"--report", "/etc/cron.d/report", "--screenshot", "/root/shot.png"}, "report", "shot.png", ""},
        {{"--report", "../../escape.json", "--scene", "/etc/passwd"}, "escape.json", "", "passwd"},
        {{"--report", "/", "--screenshot", "..", "--scene", "scenes/.."}, "", "", ""},
        {{"--report", "a/.", "--scene", "scenes/Gameplay.json"}, "", "", "Gameplay.json"},
        {{"--report", std::string("x\0/../../y", 10)}, "y", "", ""},
        {{"--data-dir", "/", "--assets", "/etc", "--seconds", "10000000"}, "", "", ""},
        {{"--frames", "1000000000", "--log-level", "trace"}, "", "", ""},
        {{}, "", "", ""},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        app::CommandLine line = app::ParseCommandLine(c.arguments);
        ASSERT_EQ(line.command, app::CommandLine::Command::Play);
        fuzzsupport::Confine(line.options, dir.Path());
        const app::Options& o = line.options;
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.dataDir, dir.Path());
        EXPECT_EQ(o.assetsDir, fs::path(SS_ASSETS_DIR));
        EXPECT_LE(o.frames.value_or(0), 120);
        EXPECT_LE(o.seconds.value_or(0), 2.0);
        EXPECT_TRUE(o.frames || o.seconds) << "an unbounded run";
        EXPECT_EQ(o.logLevel, "off");
        auto inside = [&dir](const char* name) { return *name ? dir / name : fs::path(); };
        EXPECT_EQ(o.reportFile, inside(c.report));
        EXPECT_EQ(o.screenshot, inside(c.screenshot));
        EXPECT_EQ(o.sceneFile, inside(c.scene));
    }
}

// A whole run: arguments and file names that all point at a directory beside the harness's own. The
// run must leave that directory as it was.
TEST(CommandLineHarness, ARunOnHostilePathsWritesNothingOutsideItsDirectory) {
    testsupport::TempDir outside;
    const std::string o = outside.Path().string();
    const std::string input = "--headless\n--frames\n30\n--bot\n--report\n" + o + "/sub/../report.json\n" +
                              "--screenshot\n" + o + "/shot.png\n--data-dir\n" + o + "\n--assets\n" + o +
                              "\n" + "== " + o + "/SaveData\n{\"gameData\": {}}\n" + "== ../../" + o +
                              "/Preferences.json\n{}\n" + "== " + o +
                              "/dir/\n== ..\nnothing\n== .\nnothing\n";
    EXPECT_EQ(FuzzCommandLine(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
    EXPECT_TRUE(fs::is_empty(outside.Path()));
}

}  // namespace
