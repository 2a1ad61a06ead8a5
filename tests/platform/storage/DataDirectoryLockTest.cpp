/*
 * Checks who gets a lock on a data directory and what the others are told. One group takes and
 * releases the lock inside a single process, another has a forked child hold it until a signal
 * ends it, and the last points the lock at paths where no lock file can be used. Each test works
 * on a path in its own temporary directory, and the reported state tells a busy lock from a
 * refused or impossible one.
 */
#include "platform/storage/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::DataDirectoryLock;
using testsupport::TempDir;

TEST(DataDirectoryLock, IsHeldByOneAtATimeAndFreedWhenItsHolderGoes) {
    TempDir dir;
    const fs::path file = dir / "SaveData.lock";
    // Kept in an optional so that reset() below can release the lock while the test goes on in the
    // same scope.
    std::optional<DataDirectoryLock> first(std::in_place, file);
    ASSERT_TRUE(first->Held()) << first->Error();
    {
        // A second lock conflicts even inside one process: two sessions cannot share a directory.
        DataDirectoryLock second(file);
        EXPECT_EQ(second.GetState(), DataDirectoryLock::State::HeldByOther);
        EXPECT_FALSE(second.Error().empty());
    }
    first.reset();
    DataDirectoryLock again(file);
    EXPECT_TRUE(again.Held()) << "one after the other they can: " << again.Error();
    EXPECT_EQ(fs::file_size(file), 0u) << "the lock file holds nothing";
}

TEST(DataDirectoryLock, AProcessKilledWhileHoldingItLeavesItFree) {
    TempDir dir;
    const fs::path file = dir / "SaveData.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DataDirectoryLock lock(file);
        // The byte carries the result and also synchronises: the parent's read returns once the
        // child has tried for the lock, so the conflict check cannot run too early.
        const char held = lock.Held() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, '1');
    EXPECT_EQ(DataDirectoryLock(file).GetState(), DataDirectoryLock::State::HeldByOther);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The kill is asynchronous, so the waitpid above comes first: once the child is reaped its
    // descriptors are closed and the lock has gone with them.
    EXPECT_TRUE(DataDirectoryLock(file).Held()) << "the kernel released it";
}

TEST(DataDirectoryLock, AnythingButARegularFileInItsPlaceIsRefusedAndLeftAlone) {
    TempDir dir;
    std::ofstream(dir / "elsewhere") << "keep";
    fs::create_symlink(dir / "elsewhere", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "adir");
    for (const char* name : {"link", "pipe", "adir"}) {
        SCOPED_TRACE(name);
        DataDirectoryLock lock(dir / name);  // a pipe must not block
        EXPECT_EQ(lock.GetState(), DataDirectoryLock::State::Failed);
        EXPECT_FALSE(lock.Error().empty());
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    // Still the 4 bytes of "keep", so the link was not followed to truncate or write the file it
    // names.
    EXPECT_EQ(fs::file_size(dir / "elsewhere"), 4u);

    // Where no file can be made, no run can save either: playing on is no risk to the save.
    std::ofstream(dir / "file") << "x";
    // Here the parent is a regular file and below it does not exist. Both give Unavailable, a
    // different answer from the Failed of a wrong node at the lock's own path.
    EXPECT_EQ(DataDirectoryLock(dir / "file" / "SaveData.lock").GetState(),
              DataDirectoryLock::State::Unavailable);
    EXPECT_EQ(DataDirectoryLock(dir / "missing" / "SaveData.lock").GetState(),
              DataDirectoryLock::State::Unavailable);
}
