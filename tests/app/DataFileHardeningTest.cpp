// The real game binary given broken or hostile data files: it must refuse them with a data error and a
// non-zero exit, never crash, hang or run out of memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int exitCode = -1;  // -1: killed by a signal or by the time limit
    std::string output;
};

class DataFileHardeningTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path assets = dir / "assets";

    void SetUp() override {
        std::filesystem::copy(SS_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(dir / "data");
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(assets / name) << text; }
    void Replace(const std::string& name, const std::string& from, const std::string& to) {
        std::ifstream in(assets / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        Write(name, text);
    }
    // Runs the game with these arguments, at most 60 s (a hang ends as a failure, not a stuck suite).
    Outcome Run(const std::string& arguments) {
        std::string command = "timeout -s KILL 60 '" + std::string(SS_GAME_BINARY) + "' --assets '" +
                              assets.string() + "' " + arguments + " 2>&1";
        Outcome out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return out;
        std::array<char, 4096> buffer;
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.output.append(buffer.data(), n);
        int status = ::pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) != 137 && WEXITSTATUS(status) != 124)
            out.exitCode = WEXITSTATUS(status);
        return out;
    }
    Outcome RunScene(const std::string& scene) {
        return Run("--headless --frames 2 --data-dir '" + (dir / "data").string() + "' --scene '" + scene +
                   "'");
    }
};

TEST_F(DataFileHardeningTest, BadSceneFilesEndTheRunWithADataError) {
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 20000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    Write("scenes/Deep.json", deep + "]}");
    Write("scenes/Huge.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})");
    Write("scenes/Loop.json", R"({"objects": [{"prefab": "prefabs/Loop.json"}]})");
    ASSERT_EQ(::mkfifo((assets / "scenes/Fifo.json").c_str(), 0600), 0);
    struct Case {
        std::string scene, expected;
    };
    for (const Case& c :
         {Case{"scenes/Deep.json", "nested deeper than"},
          Case{"scenes/Huge.json", "a number is out of range"},
          Case{"scenes/Loop.json", "prefab include cycle: prefabs/Loop.json -> prefabs/Loop.json"},
          Case{"scenes/Fifo.json", "not a regular file"}, Case{"/dev/zero", "not a regular file"}}) {
        Outcome out = RunScene(c.scene);
        EXPECT_EQ(out.exitCode, 1) << c.scene << "\n" << out.output;
        EXPECT_NE(out.output.find(c.expected), std::string::npos) << c.scene << "\n" << out.output;
    }
}

TEST_F(DataFileHardeningTest, CheckAssetsRefusesValuesThatWouldKillTheGame) {
    Replace("scenes/StacksDemo.json", R"("_startSize": 20)", R"("_startSize": 2000000000)");
    Replace("scenes/StacksDemo.json", R"("_startingAmount": 10)", R"("_startingAmount": 2000000000)");
    Replace("config/Resources.json", R"("_id": "xp")", R"("_id": "money")");
    Replace("config/Resources.json", R"("_startingAmount": 0})", R"("_startingAmount": 2e9})");
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})");
    Outcome out = Run("check-assets");
    EXPECT_EQ(out.exitCode, 1) << out.output;
    for (const char* expected :
         {"field _startSize: must be from 0 to 10000, found 2000000000",
          "field _startingAmount: must be from 0 to 10000, found 2000000000",
          "object 'Money', component Resource, field _startingAmount: must be from 0 to 1000000000, found "
          "2000000000",
          "object 'Experience', component Resource, field _id: 'money' is also the _id of asset 'Money'",
          "prefab include cycle: prefabs/Loop.json -> prefabs/Loop.json"})
        EXPECT_NE(out.output.find(expected), std::string::npos) << expected << "\n" << out.output;

    // The same values would have been taken by a run of the scene.
    Outcome run = RunScene("scenes/StacksDemo.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
}

}  // namespace
