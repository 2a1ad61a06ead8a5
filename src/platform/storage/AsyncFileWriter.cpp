/*
 * Queues text files and writes them one after another on a worker thread. Write() adds a job and
 * starts the worker if none is running; Run() carries the job out and publishes its outcome
 * through the state the job shares with the caller's WriteHandle. Shutdown() lets the worker empty
 * the queue, then joins it. One mutex guards the queue and the worker's flags and counters.
 */
#include "platform/storage/AsyncFileWriter.h"

#include <atomic>
#include <exception>

namespace platform {

struct WriteHandle::State {
    std::atomic<bool> done{false};
    // Written by the worker before `done` is released, read only after `done` is seen.
    bool succeeded = false;
    std::string error;
};

bool WriteHandle::IsDone() const {
    return !_state || _state->done.load(std::memory_order_acquire);
}

bool WriteHandle::Succeeded() const {
    return _state && _state->done.load(std::memory_order_acquire) && _state->succeeded;
}

std::string WriteHandle::Error() const {
    if (!_state || !_state->done.load(std::memory_order_acquire)) return {};
    return _state->error;
}

void WriteHandle::Wait() const {
    if (!_state) return;
    while (!_state->done.load(std::memory_order_acquire)) {
        _state->done.wait(false, std::memory_order_acquire);
    }
}

AsyncFileWriter::~AsyncFileWriter() {
    Shutdown();
}

WriteHandle AsyncFileWriter::Write(std::filesystem::path path, std::string text, AtomicWriteOptions options) {
    auto state = std::make_shared<WriteHandle::State>();
    std::lock_guard lock(_mutex);
    _jobs.push_back(Job{std::move(path), std::move(text), options, state});
    if (!_running) {
        // Any earlier worker has left and was taken by its Shutdown(), so _thread is free.
        _stopping = false;
        _running = true;
        _thread = std::thread(&AsyncFileWriter::Run, this, ++_started);
    } else {
        _wake.notify_one();
    }
    return WriteHandle(std::move(state));
}

void AsyncFileWriter::Shutdown() {
    std::thread worker;
    {
        std::unique_lock lock(_mutex);
        if (_running) {
            const std::uint64_t generation = _started;
            _stopping = true;
            // Taking the thread out leaves _thread free for a Write() that starts a new worker
            // before the join below. A second Shutdown() meanwhile finds nothing to join and waits
            // on _stopped alone.
            worker = std::move(_thread);
            _wake.notify_one();
            _stopped.wait(lock, [&] { return _finished >= generation; });
        }
    }
    if (worker.joinable()) worker.join();
}

void AsyncFileWriter::Run(std::uint64_t generation) {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return !_jobs.empty() || _stopping; });
        // Stop only with an empty queue: every write accepted before the stop is carried out.
        if (_jobs.empty()) break;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();

        std::string error;
        bool ok = false;
        // An exception leaving the thread function would end the process, so it becomes the job's
        // error text.
        try {
            ok = WriteTextFileAtomic(job.path, job.text, job.options, &error);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown failure";
        }
        job.state->succeeded = ok;
        job.state->error = ok ? std::string() : std::move(error);
        // Must stay after the two fields: the release store is what makes them visible to a reader
        // that sees done.
        job.state->done.store(true, std::memory_order_release);
        job.state->done.notify_all();

        lock.lock();
    }
    // Done under the same lock that found the queue empty, so Write() cannot hand a job to a
    // worker that is leaving.
    _running = false;
    _finished = generation;
    _stopped.notify_all();
}

AsyncFileWriter& AsyncFileWriter::Shared() {
    static AsyncFileWriter writer;
    return writer;
}

}  // namespace platform
