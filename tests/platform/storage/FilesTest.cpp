/*
 * Exercises the file functions that saves and reports rest on: plain and atomic writes, bounded
 * reads, deletion, moving a file aside and keeping a copy beside it. The tests build real nodes in
 * a temporary directory, such as hard links, pipes, sockets and symlinks, call one function and
 * then look at the contents and at the full list of names. Comparing that list is how stray
 * temporary or backup files are noticed. Where a limit would affect the whole test process, the
 * work is done in a forked child.
 */
#include "platform/storage/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::AtomicWriteOptions;
using testsupport::TempDir;

namespace {

// Returns bare file names as a set, so the unspecified order of directory iteration does not
// matter and a comparison catches extra files as well as missing ones.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `body` in a child process and returns its exit code, for tests that need process-wide limits.
template <class F>
int InChild(F body) {
    const pid_t pid = ::fork();
    // _exit ends the child without running the exit handlers and destructors it inherited from the
    // test process, so cleanup stays the parent's job.
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code. It gives -1, which no real exit code (0 to 255)
    // can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Files, TextRoundTripsThroughBothWrites) {
    TempDir dir;
    // The explicit length of 10 keeps the bytes from the embedded nul onwards; without it the
    // string would stop after "nul". The last text is 3 MiB plus 7 bytes, so it does not end on a
    // round block boundary.
    const std::string texts[] = {"", "{\"a\": 1}\n", std::string("nul\0byte\xc3\xa9", 10),
                                 std::string(3 * 1024 * 1024 + 7, 'x')};
    for (const auto& text : texts) {
        ASSERT_TRUE(platform::WriteTextFile(dir / "plain", text));
        EXPECT_EQ(platform::ReadTextFile(dir / "plain"), text);
        ASSERT_TRUE(platform::WriteTextFileAtomic(dir / "atomic", text));
        EXPECT_EQ(platform::ReadTextFile(dir / "atomic"), text);
    }
}

TEST(Files, ReadGivesNothingForMissingFilesAndDirectories) {
    TempDir dir;
    EXPECT_EQ(platform::ReadTextFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(platform::ReadTextFile(dir.Path()), std::nullopt);
}

TEST(Files, AtomicWriteKeepsThePreviousDocumentAsBackup) {
    TempDir dir;
    const fs::path target = dir / "SaveData";
    EXPECT_EQ(platform::BackupPathFor(target), dir / "SaveData.bak");

    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "one"));
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"SaveData"})) << "no backup of nothing, no temp";

    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "two"));
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "three"));
    EXPECT_EQ(platform::ReadTextFile(target), "three");
    // Only one generation is kept: after one, two, three the backup holds "two", and "one" is
    // gone.
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "two");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"SaveData", "SaveData.bak"}));

    // Without keepBackup the old backup is neither refreshed nor removed. The target goes from
    // "three" to "four" while the backup stays at "two".
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "four", AtomicWriteOptions{.keepBackup = false}));
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "two");
}

TEST(Files, BackupSharingTheTargetsStorageIsNeverWrittenThrough) {
    // A replace that fails after the backup was linked leaves the backup and the target as one file.
    TempDir dir;
    const fs::path target = dir / "SaveData";
    ASSERT_TRUE(platform::WriteTextFile(target, "good"));
    // A hard link makes both names one file, so writing into the target in place would change the
    // backup too.
    ASSERT_EQ(::link(target.c_str(), (dir / "SaveData.bak").c_str()), 0);

    ASSERT_TRUE(platform::WriteTextFile(target, "plain"));
    // The backup keeps "good" only if the plain write also gave the target new storage instead of
    // truncating the shared file.
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "good");

    ASSERT_EQ(::unlink((dir / "SaveData.bak").c_str()), 0);
    // Linked again, so both names now hold "plain". POSIX rename does nothing when both names
    // already are the same file, so a backup staged as a link and renamed into place would stay
    // behind unless it is removed explicitly.
    ASSERT_EQ(::link(target.c_str(), (dir / "SaveData.bak").c_str()), 0);
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "atomic"));
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "plain");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"SaveData", "SaveData.bak"}))
        << "no staged link left";
}

TEST(Files, AtomicWriteKeepsTheFilePermissions) {
    TempDir dir;
    const fs::path target = dir / "SaveData";
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "one"));
    ::chmod(target.c_str(), 0600);
    // The atomic write puts a new file in the target's place, so the 0600 set above survives only
    // if the mode is carried over from the old file.
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "two"));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, FailedWritesReportAndLeaveNothingBehind) {
    TempDir dir;
    ASSERT_TRUE(platform::WriteTextFile(dir / "regular", "old"));
    fs::create_directory(dir / "adir");
    // Taken before the failing writes, to compare with afterwards.
    const std::set<std::string> before = Names(dir.Path());

    // Three ways to fail: the parent is a regular file, the parent does not exist, and the target
    // itself is a directory.
    const fs::path badTargets[] = {dir / "regular" / "SaveData", dir / "missing" / "SaveData", dir / "adir"};
    for (const auto& target : badTargets) {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(platform::WriteTextFileAtomic(target, "new", {}, &error));
        EXPECT_FALSE(error.empty());
        // Cleared so that the second check cannot pass on the message left by the first write.
        error.clear();
        EXPECT_FALSE(platform::WriteTextFile(target, "new", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(Names(dir.Path()), before);
    EXPECT_EQ(platform::ReadTextFile(dir / "regular"), "old");
    // The names above cover just the top level, so the directory used as a target is checked
    // separately for a file dropped inside it.
    EXPECT_TRUE(fs::is_empty(dir / "adir"));
}

// Renaming over a node that is not a regular file replaces the node itself: run by root, a report
// aimed at /dev/full took the device away, and one aimed at a pipe put a file in its place.
TEST(Files, AtomicWriteReplacesOnlyRegularFiles) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / "socket").c_str());
    // bind is what creates the socket node in the directory; it stays there after the descriptor
    // is closed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(dir / "adir");
    // A device is reached through a link: a write that went through would replace the link, never
    // the device.
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
    fs::create_symlink(dir / "adir", dir / "link-to-dir");
    const std::set<std::string> before = Names(dir.Path());

    // The last three are symlinks, so the decision has to rest on what the link leads to, not on
    // the link being there.
    for (const char* name : {"pipe", "socket", "device", "link-to-pipe", "link-to-dir"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(platform::WriteTextFileAtomic(dir / name, "new", {}, &error));
        // The wording is checked so that the refusal is known to come from the file type and not
        // from some other error on the way.
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    ::close(sock);
    EXPECT_EQ(Names(dir.Path()), before) << "no temporary or backup left";
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_socket(dir / "socket"));
    EXPECT_EQ(fs::read_symlink(dir / "device"), "/dev/null");
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-pipe"));

    // A link to a regular file is itself replaced; the file it named is left as it was.
    ASSERT_TRUE(platform::WriteTextFile(dir / "elsewhere", "kept"));
    fs::create_symlink(dir / "elsewhere", dir / "link");
    ASSERT_TRUE(platform::WriteTextFileAtomic(dir / "link", "new", AtomicWriteOptions{.keepBackup = false}));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(platform::ReadTextFile(dir / "link"), "new");
    EXPECT_EQ(platform::ReadTextFile(dir / "elsewhere"), "kept");
}

TEST(Files, AtomicWriteThatRunsOutOfSpaceKeepsTheOldDocument) {
    TempDir dir;
    const fs::path target = dir / "SaveData";
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "old"));
    // From here the target holds this text and the backup holds "old". The failed write below must
    // change neither, so the backup may not be rotated before the new document is completely
    // written.
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, "older is the backup now"));

    // A file size limit makes write() fail part-way exactly as a full disk does.
    const int code = InChild([&] {
        // Lowers the hard limit as well, which an ordinary process cannot raise again; hence the
        // child. The document is 65536 bytes, so writing gets through 4096 of them and then fails.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ kills the process. Ignored, it lets write() return an error that the
        // function can report.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string error;
        const bool ok = platform::WriteTextFileAtomic(target, std::string(64 * 1024, 'n'), {}, &error);
        // Assertions made in the child would not reach the parent's test result, so the verdict
        // travels as the exit code.
        return !ok && !error.empty() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform::ReadTextFile(target), "older is the backup now");
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "old");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"SaveData", "SaveData.bak"}));
}

TEST(Files, DirectoriesAndDeletion) {
    TempDir dir;
    // The argument is the path of a file to be written later: the directories above it are
    // created, and SaveData itself is not.
    EXPECT_TRUE(platform::EnsureDirectoryExists(dir / "a" / "b" / "SaveData"));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    EXPECT_TRUE(platform::EnsureDirectoryExists(dir / "a" / "b" / "SaveData")) << "existing is fine";
    EXPECT_TRUE(platform::EnsureDirectoryExists("SaveData")) << "no parent part";
    ASSERT_TRUE(platform::WriteTextFile(dir / "file", "x"));
    // A regular file stands where a directory is needed, so nothing can be created below it.
    EXPECT_FALSE(platform::EnsureDirectoryExists(dir / "file" / "sub" / "SaveData"));

    EXPECT_TRUE(platform::DeleteFile(dir / "file"));
    EXPECT_FALSE(fs::exists(dir / "file"));
    EXPECT_TRUE(platform::DeleteFile(dir / "file")) << "already gone is not an error";
    // This is a directory that still contains "b"; deletion is meant for files and has to leave it
    // in place.
    EXPECT_FALSE(platform::DeleteFile(dir / "a"));
    EXPECT_TRUE(fs::is_directory(dir / "a"));
}

TEST(Files, MoveAsideKeepsEveryFileUnderItsOwnName) {
    TempDir dir;
    const fs::path target = dir / "SaveData";
    std::set<fs::path> moved;
    // The three moves normally fall within the same second, so the time stamp alone would give
    // equal names and the counter after it has to tell them apart.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(platform::WriteTextFile(target, "broken " + std::to_string(i)));
        fs::path to;
        ASSERT_TRUE(platform::MoveAside(target, "corrupt", &to));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(to.parent_path(), dir.Path());
        EXPECT_EQ(platform::ReadTextFile(to), "broken " + std::to_string(i));
        // A set, so a name given out twice would leave fewer than three entries.
        moved.insert(to);
    }
    ASSERT_EQ(moved.size(), 3u);
    for (const auto& to : moved) {
        // SaveData.corrupt-YYYYMMDD-HHMMSS, with -N when that second's name was taken.
        EXPECT_TRUE(
            std::regex_match(to.filename().string(), std::regex(R"(SaveData\.corrupt-\d{8}-\d{6}(-\d+)?)")))
            << to;
    }
    EXPECT_EQ(Names(dir.Path()).size(), 3u);
}

TEST(Files, MoveAsideCannotBeSteeredOutOfTheDirectory) {
    TempDir dir;
    fs::create_directory(dir / "saves");
    const fs::path target = dir / "saves" / "SaveData";
    ASSERT_TRUE(platform::WriteTextFile(target, "x"));
    fs::path to;
    // The label becomes part of the file name. Its slashes and dots would lead out of the
    // directory if they were used as they are.
    ASSERT_TRUE(platform::MoveAside(target, "../../evil/", &to));
    EXPECT_EQ(to.parent_path(), dir / "saves");
    EXPECT_EQ(to.filename().string().find('/'), std::string::npos);
    EXPECT_EQ(platform::ReadTextFile(to), "x");

    std::string error;
    EXPECT_FALSE(platform::MoveAside(dir / "missing", "corrupt", &to, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ReadTextFileLimits, RefusesPipesDevicesAndFilesOverTheLimitWithoutBlocking) {
    testsupport::TempDir dir;
    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    EXPECT_EQ(platform::ReadTextFile(pipe), std::nullopt) << "a pipe with no writer must not block";
    // This device never reaches end of file, so reading it to the end would not finish.
    EXPECT_EQ(platform::ReadTextFile("/dev/zero"), std::nullopt);

    const auto big = dir / "big";
    platform::WriteTextFile(big, std::string(1000, 'x'));
    // The limit is inclusive: a file of 1000 bytes is refused at 999 and read in full at 1000.
    EXPECT_EQ(platform::ReadTextFile(big, 999), std::nullopt);
    EXPECT_EQ(platform::ReadTextFile(big, 1000)->size(), 1000u);
}

TEST(Files, NamesDerivedFromAFileAreItsOwnAndNoOthers) {
    // The file's own name counts as derived. Sharing the prefix is not enough: "SaveDataX" and
    // "SaveData-old" have no dot after the name, and ".SaveData" has the leading dot of a
    // temporary file but nothing after the name.
    const std::pair<const char*, bool> cases[] = {
        {"SaveData", true},
        {"SaveData.bak", true},
        {"SaveData.lock", true},
        {".SaveData.tmp-12-0", true},
        {".SaveData.bak-tmp-1-2", true},
        {"SaveData.corrupt-20261222-235501", true},
        {"report.json", false},
        {"SaveDataX", false},
        {".SaveData", false},
        {"MySaveData", false},
        {"SaveData-old", false},
    };
    for (const auto& [name, derived] : cases)
        EXPECT_EQ(platform::IsNameDerivedFrom(name, "/data/SaveData"), derived) << name;
}

TEST(KeepCopyAside, WritesANewFileBesideAndNeverReplacesOne) {
    testsupport::TempDir dir;
    const auto target = dir / "SaveData";
    platform::WriteTextFile(target, "now");
    std::filesystem::path first, second;
    ASSERT_TRUE(platform::KeepCopyAside(target, "original", "partial", &first));
    // Same target and same label again, most likely within the same second, so the second copy
    // needs another name instead of overwriting the first.
    ASSERT_TRUE(platform::KeepCopyAside(target, "again", "partial", &second));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), dir.Path());
    // rfind with position 0 looks at the start alone, which makes this a prefix test.
    EXPECT_EQ(first.filename().string().rfind("SaveData.partial-", 0), 0u);
    EXPECT_EQ(platform::ReadTextFile(first), "original");
    EXPECT_EQ(platform::ReadTextFile(second), "again");
    EXPECT_EQ(platform::ReadTextFile(target), "now");
}
