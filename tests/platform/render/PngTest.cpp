// Screenshots onto a disk that fills up: an error, and no cut-off picture left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/render/gl/GlRenderer.h"
#include "support/TempDir.h"

TEST(Png, AScreenshotThatDoesNotFitOnTheDiskFailsAndLeavesNothing) {
    testsupport::TempDir dir;
    const auto file = dir / "shot.png";
    // Noise does not compress: the picture is far larger than the limit below.
    constexpr int kSide = 128;
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    std::mt19937 random(7);
    for (auto& byte : rgba) byte = static_cast<uint8_t>(random());

    // A file size limit makes write() fail part-way exactly as a full disk does.
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        ::_exit(platform::gl::WritePng(file, kSide, kSide, rgba) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "no partial picture, no temporary file";

    EXPECT_TRUE(platform::gl::WritePng(file, kSide, kSide, rgba));
    EXPECT_GT(std::filesystem::file_size(file), rgba.size() / 2);
}
