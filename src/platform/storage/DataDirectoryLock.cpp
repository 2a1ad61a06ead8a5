#include "platform/storage/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

std::string ErrorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(std::filesystem::path lockFile) : _file(std::move(lockFile)) {
    // Read-only is enough for flock, and lets a lock file that already exists on a read-only disk
    // still be locked. Not followed when it is a symbolic link, never passed on to a child process,
    // and never blocking when something has put a pipe in its place.
    _fd = ::open(_file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (_fd < 0) {
        const int err = errno;
        struct stat st;
        const bool exists = ::lstat(_file.c_str(), &st) == 0;
        const bool cannotCreate =
            !exists && (err == EROFS || err == EACCES || err == EPERM || err == ENOENT || err == ENOTDIR);
        _state = cannotCreate ? State::Unavailable : State::Failed;
        _error = err == ELOOP ? "it is a symbolic link" : ErrorText(err);
        return;
    }
    struct stat st;
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        _error = "it is not a regular file";
        ::close(_fd);
        _fd = -1;
        return;
    }
    int result;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        _state = State::Held;
        return;
    }
    const int err = errno;
    ::close(_fd);
    _fd = -1;
    _error = ErrorText(err);
    if (err == EWOULDBLOCK) {
        _state = State::HeldByOther;
    } else if (err == ENOLCK || err == EOPNOTSUPP || err == EINVAL) {
        _state = State::Unavailable;  // a file system without locks
    } else {
        _state = State::Failed;
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace platform
