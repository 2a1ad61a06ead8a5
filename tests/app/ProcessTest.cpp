// The real game binary against hostile saves and command lines: it must neither hang nor crash, and
// its exit status must tell the truth.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

#ifdef SS_GAME_BINARY
namespace {

struct RunResult {
    bool finished = false;  // false: it was still running at the deadline and was killed
    bool signalled = false;
    int exitCode = -1;
    std::string output;
};

// Runs the game with `args`, its output into a file, and kills it if it outlives `seconds`.
RunResult RunGame(const std::vector<std::string>& args, double seconds = 60) {
    testsupport::TempDir scratch;
    const std::string outPath = (scratch / "output").string();
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        if (out) dup2(fileno(stdout), STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(SS_GAME_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SS_GAME_BINARY, argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!(r.finished = waitpid(pid, &status, WNOHANG) == pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.signalled = WIFSIGNALED(status);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    std::ifstream in(outPath);
    std::stringstream s;
    s << in.rdbuf();
    r.output = s.str();
    return r;
}

std::vector<std::string> HeadlessIn(const std::filesystem::path& dataDir, const char* frames = "30") {
    return {"--headless", "--frames", frames, "--data-dir", dataDir.string(), "--assets", SS_ASSETS_DIR};
}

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
             std::ofstream(p) << "{\"x\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        c.make(data / "SaveData");
        RunResult r = RunGame(HeadlessIn(data.Path()));
        ASSERT_TRUE(r.finished) << "the game hung:\n" << r.output;
        EXPECT_FALSE(r.signalled) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(HasFileStartingWith(data.Path(), "SaveData.corrupt-"))
            << "kept aside on the first launch";
        // And every launch after it starts cleanly from what the first one saved.
        EXPECT_EQ(RunGame(HeadlessIn(data.Path())).exitCode, 0);
    }
}

TEST(GameProcess, AnEndingSaveThatCannotBeWrittenIsAFailure) {
    testsupport::TempDir scratch;
    const auto notADirectory = scratch / "file";
    std::ofstream(notADirectory) << "x";
    RunResult r = RunGame(HeadlessIn(notADirectory));
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
}

TEST(GameProcess, RunLengthsOutOfRangeAreRefusedBriefly) {
    testsupport::TempDir data;
    const std::string huge(300, '9');
    for (std::string bad : {"nan", "inf", "-inf", "1e300", "-1", "0", "abc", huge.c_str()}) {
        SCOPED_TRACE(bad);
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
    testsupport::TempDir empty;
    EXPECT_NE(RunGame({"check-assets", "--assets", empty.Path().string()}).exitCode, 0);
}

}  // namespace
#endif
