#pragma once
// One running game per data directory. Two runs on the same save would both play on the same money
// and the last one to write would silently undo the other's progress, so a run holds an advisory lock
// (flock) on a lock file in the directory for as long as it lives. The kernel drops the lock when the
// process ends in any way, a crash or SIGKILL included, so a directory is never left locked; the
// file itself may stay, and means nothing on its own. It is never read and holds no data.
//
// The lock belongs to the open file, not to the process: a second lock on the same file conflicts
// even inside one process, so two sessions of a test cannot share a directory either, while one
// after the other they can.
#include <filesystem>
#include <string>

namespace platform {

class DataDirectoryLock {
public:
    enum class State {
        Held,         // this object holds the lock
        HeldByOther,  // another run (or another lock object) holds it
        // The lock file cannot be created because the directory cannot take new files (read-only,
        // missing, no permission), or the file system has no locks. No run can save there either,
        // so playing on does not let two runs overwrite each other; the caller warns and goes on.
        Unavailable,
        Failed,  // the lock file is something else (a symbolic link, a pipe, a directory) or unusable
    };

    // Tries once to take the lock on `lockFile`, creating it when missing; never waits.
    explicit DataDirectoryLock(std::filesystem::path lockFile);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    State GetState() const { return _state; }
    bool Held() const { return _state == State::Held; }
    // Why the lock is not held (empty when it is).
    const std::string& Error() const { return _error; }
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    int _fd = -1;
    State _state = State::Failed;
    std::string _error;
};

}  // namespace platform
