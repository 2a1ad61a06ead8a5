/*
 * Exercises writing whole files on a background thread: Write() queues a text and returns a
 * handle, and the tests wait on the handle, or shut the writer down, before reading the result and
 * the file. They cover failure, order, flushing, writes that race with shutdowns, and the shared
 * instance. Where a test has its own writer, the temporary directory is declared before it, so the
 * writer is destroyed and flushed while the directory still exists.
 */
#include "platform/storage/AsyncFileWriter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::AsyncFileWriter;
using platform::WriteHandle;
using testsupport::TempDir;

TEST(AsyncFileWriter, DefaultHandleIsADoneNonWrite) {
    const WriteHandle handle;
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(handle.Succeeded());
    EXPECT_TRUE(handle.Error().empty());
    // Has to return at once, since no write stands behind this handle; a wait that blocked would
    // hang the test.
    handle.Wait();
}

TEST(AsyncFileWriter, WriteCompletesAndCopiesShareTheResult) {
    TempDir dir;
    AsyncFileWriter writer;
    const WriteHandle handle = writer.Write(dir / "SaveData", "{\"gameData\": {}}");
    const WriteHandle copy = handle;
    copy.Wait();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_TRUE(handle.Succeeded());
    EXPECT_TRUE(handle.Error().empty());
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData"), "{\"gameData\": {}}");
}

TEST(AsyncFileWriter, FailureIsReportedAndLaterWritesStillRun) {
    TempDir dir;
    // A regular file takes the place of the parent directory, so the first write below can't
    // succeed.
    ASSERT_TRUE(platform::WriteTextFile(dir / "file", "x"));
    AsyncFileWriter writer;
    const WriteHandle bad = writer.Write(dir / "file" / "SaveData", "text");
    const WriteHandle good = writer.Write(dir / "SaveData", "text");
    // Waiting for the second write is enough for both: jobs run first in first out, so the failed
    // one must be done by then.
    good.Wait();
    ASSERT_TRUE(bad.IsDone());
    EXPECT_FALSE(bad.Succeeded());
    EXPECT_NE(bad.Error().find("SaveData"), std::string::npos) << bad.Error();
    EXPECT_TRUE(good.Succeeded());
}

TEST(AsyncFileWriter, JobsRunInOrder) {
    TempDir dir;
    AsyncFileWriter writer;
    std::vector<WriteHandle> handles;
    for (int i = 0; i < 50; ++i) handles.push_back(writer.Write(dir / "SaveData", std::to_string(i)));
    handles.back().Wait();
    // One thread, first in first out: when the last is done, every earlier one is too, and the file
    // holds the last text rather than whichever write happened to finish last.
    for (const auto& handle : handles) EXPECT_TRUE(handle.Succeeded());
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData"), "49");
    // Each write keeps the text it replaces as the backup, so after "49" is written the backup
    // holds "48".
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData.bak"), "48");
}

TEST(AsyncFileWriter, ShutdownAndDestructionFlushPendingWrites) {
    TempDir dir;
    std::vector<WriteHandle> handles;
    {
        AsyncFileWriter writer;
        for (int i = 0; i < 20; ++i) {
            handles.push_back(writer.Write(dir / ("first" + std::to_string(i)), std::string(64 * 1024, 'a')));
        }
        writer.Shutdown();
        // Checked without waiting on the handles, so Shutdown() itself must not return before the
        // queue is empty.
        for (const auto& handle : handles) EXPECT_TRUE(handle.IsDone());

        // A write after Shutdown() starts the thread again, and the destructor flushes it.
        for (int i = 0; i < 20; ++i) {
            handles.push_back(
                writer.Write(dir / ("second" + std::to_string(i)), std::string(64 * 1024, 'b')));
        }
    }
    // The handles are read after the writer is gone, so their results must not depend on it.
    for (const auto& handle : handles) EXPECT_TRUE(handle.Succeeded());
    EXPECT_EQ(platform::ReadTextFile(dir / "second19"), std::string(64 * 1024, 'b'));
}

TEST(AsyncFileWriter, WritesRacingShutdownsAreNeverStranded) {
    TempDir dir;
    std::mutex mutex;
    std::vector<WriteHandle> handles;
    {
        AsyncFileWriter writer;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    // Each thread has a file of its own. The order between threads is open, but
                    // within one file it is fixed, so the last text must be "24".
                    WriteHandle h = writer.Write(dir / ("f" + std::to_string(t)), std::to_string(i));
                    // The lock guards the list of handles and nothing else. Write() stays outside
                    // it, so the calls really do run against each other and against Shutdown().
                    std::lock_guard lock(mutex);
                    handles.push_back(h);
                }
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) writer.Shutdown();
        });
        for (auto& thread : threads) thread.join();
        // The racing shutdowns may all be over before the last writes are queued. This one comes
        // after the join, so no write can follow it.
        writer.Shutdown();
        // Every write accepted before the last Shutdown() has run, whichever worker took it.
        for (const auto& handle : handles) EXPECT_TRUE(handle.IsDone());
    }
    for (const auto& handle : handles) EXPECT_TRUE(handle.Succeeded()) << handle.Error();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(platform::ReadTextFile(dir / ("f" + std::to_string(t))), "24");
}

TEST(AsyncFileWriter, SharedWriterIsOneInstance) {
    TempDir dir;
    EXPECT_EQ(&AsyncFileWriter::Shared(), &AsyncFileWriter::Shared());
    // Waits on the handle because the shared writer outlives this test, so no destructor flushes
    // it before the file is read.
    AsyncFileWriter::Shared().Write(dir / "SaveData", "x").Wait();
    EXPECT_EQ(platform::ReadTextFile(dir / "SaveData"), "x");
}
