#pragma once
// Writes files on one background thread, so that saving never stalls a frame. The text is produced on
// the caller's thread beforehand; the writer only moves bytes to disk. Jobs run one at a time in the
// order they were given, so a later save of a file always lands after an earlier one.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/storage/Files.h"

namespace platform {

// The caller's view of one queued write, cheap to copy (all copies share one state) and safe to poll
// from any thread. A default handle stands for "no write": it is done, has not succeeded, and has no
// error text.
class WriteHandle {
public:
    WriteHandle() = default;

    bool IsDone() const;
    // True once the write has finished and the file holds the new text.
    bool Succeeded() const;
    // Why the write failed; empty while it runs and after success.
    std::string Error() const;
    // Blocks until the write has finished.
    void Wait() const;

private:
    friend class AsyncFileWriter;
    struct State;
    explicit WriteHandle(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

class AsyncFileWriter {
public:
    AsyncFileWriter() = default;
    // Finishes every queued write first: a save handed over just before exit must still reach disk.
    ~AsyncFileWriter();
    AsyncFileWriter(const AsyncFileWriter&) = delete;
    AsyncFileWriter& operator=(const AsyncFileWriter&) = delete;

    // Queues an atomic write of `text` to `path` (WriteTextFileAtomic). The thread starts on the first
    // write, and again after a Shutdown().
    WriteHandle Write(std::filesystem::path path, std::string text, AtomicWriteOptions options = {});

    // Waits until every write queued before the call has finished, then stops the thread.
    void Shutdown();

    // The process-wide writer; it is flushed when the process exits normally.
    static AsyncFileWriter& Shared();

private:
    struct Job {
        std::filesystem::path path;
        std::string text;
        AtomicWriteOptions options;
        std::shared_ptr<WriteHandle::State> state;
    };

    void Run(std::uint64_t generation);

    std::mutex _mutex;
    std::condition_variable _wake;     // the worker: a job arrived, or stop
    std::condition_variable _stopped;  // Shutdown(): the worker has left
    std::deque<Job> _jobs;
    std::thread _thread;
    bool _running = false;
    bool _stopping = false;
    // Worker generations, so that a Shutdown() waits for the worker it asked to stop even if a new
    // write has started another one since.
    std::uint64_t _started = 0;
    std::uint64_t _finished = 0;
};

}  // namespace platform
