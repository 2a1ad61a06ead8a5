#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int err) {
    char buffer[256];
    // GNU strerror_r: returns the message, which may or may not live in `buffer`.
    return strerror_r(err, buffer, sizeof buffer);
}

bool Fail(std::string* error, std::string_view what, const fs::path& path, int err) {
    if (error) {
        *error = std::string(what) + " '" + path.string() + "': " + ErrnoText(err);
    }
    return false;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Writes everything, resuming after short writes and signals.
bool WriteAll(int fd, std::string_view text, int& err) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A sibling of `target` that no other writer in this or another process uses: several writes of the
// same file may overlap (a synchronous save while an asynchronous one runs), and each needs its own.
// The leading dot keeps half-written files out of plain directory listings.
fs::path UniqueSibling(const fs::path& target, std::string_view kind) {
    static std::atomic<unsigned> counter{0};
    const unsigned n = counter.fetch_add(1, std::memory_order_relaxed);
    fs::path name = "." + target.filename().string() + "." + std::string(kind) + "-" +
                    std::to_string(::getpid()) + "-" + std::to_string(n);
    return target.parent_path() / name;
}

// What a file system node is, for messages.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

fs::path DirectoryOf(const fs::path& target) {
    fs::path dir = target.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

// Creates a fresh temporary file beside `target`, writes `text` and makes it durable. On success the
// file is closed and its name is in `tmpOut`; on failure nothing is left behind.
bool WriteDurableTemp(const fs::path& target, std::string_view kind, std::string_view text, mode_t mode,
                      bool setMode, fs::path& tmpOut, std::string* error) {
    int fd = -1;
    fs::path tmp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = UniqueSibling(target, kind);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Fail(error, "cannot create temporary file", tmp, errno);
    }
    if (fd < 0) return Fail(error, "cannot create temporary file", tmp, EEXIST);

    int err = 0;
    bool ok = true;
    // Keep the permissions the replaced file had, so that a save does not quietly widen or narrow them.
    if (setMode) ::fchmod(fd, mode);
    if (!WriteAll(fd, text, err)) {
        ok = Fail(error, "cannot write temporary file", tmp, err);
    } else if (::fsync(fd) != 0) {
        ok = Fail(error, "cannot flush temporary file", tmp, errno);
    }
    // close() reports delayed write errors on some file systems, so its result counts too.
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close temporary file", tmp, errno);
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    tmpOut = std::move(tmp);
    return true;
}

// Turns the current target into the backup without a moment where the backup is missing or partial:
// a hard link under a temporary name, renamed over the old backup. File systems without hard links get
// a durable copy instead.
void MakeBackup(const fs::path& target, mode_t mode) {
    const fs::path backup = BackupPathFor(target);
    fs::path staged = UniqueSibling(target, "bak-tmp");
    if (::link(target.c_str(), staged.c_str()) != 0) {
        const int linkErr = errno;
        if (linkErr == ENOENT) return;  // the target vanished meanwhile: there is nothing to keep
        auto old = ReadTextFile(target);
        std::string error;
        if (!old || !WriteDurableTemp(target, "bak-tmp", *old, mode, true, staged, &error)) {
            log::Warn("no backup of '{}': cannot link ({}) or copy it {}", target.string(),
                      ErrnoText(linkErr), error);
            return;
        }
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        log::Warn("no backup of '{}': cannot rename to '{}': {}", target.string(), backup.string(),
                  ErrnoText(errno));
    }
    // When the backup already is a link to the target (an earlier replace failed after linking),
    // rename() succeeds without removing the staged name, so it is removed here in every case.
    ::unlink(staged.c_str());
}

void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        log::Warn("cannot open directory '{}' to flush it: {}", dir.string(), ErrnoText(errno));
        return;
    }
    // Some file systems cannot sync a directory (EINVAL); the rename itself has still happened.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        log::Warn("cannot flush directory '{}': {}", dir.string(), ErrnoText(errno));
    }
    ::close(fd);
}

// Only these characters may reach a file name; anything else could add a path separator or a "..".
std::string SafeReason(std::string_view reason) {
    std::string out;
    for (char c : reason) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        out += safe ? c : '_';
    }
    if (out.empty()) out = "moved";
    return out;
}

// Renames without replacing an existing file. EEXIST means "try another name".
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot rename exclusively; link() refuses existing names as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // Neither works here: check, then rename. Only a racing writer of the same new name could lose.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> ReadTextFile(const fs::path& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a pipe with no writer returns at once instead of waiting forever;
    // it is refused right after as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool WriteTextFile(const fs::path& path, std::string_view text, std::string* error) {
    struct stat st;
    // An atomic write keeps its backup as a hard link to the old document. Writing into that shared
    // file in place would change the backup too, so such a file is replaced instead.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        ::unlink(path.c_str());
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, "cannot open for writing", path, errno);
    int err = 0;
    bool ok = WriteAll(fd, text, err) || Fail(error, "cannot write", path, err);
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close", path, errno);
    return ok;
}

bool WriteTextFileAtomic(const fs::path& path, std::string_view text, const AtomicWriteOptions& options,
                         std::string* error) {
    if (path.filename().empty()) return Fail(error, "not a file path: '" + path.string() + "'");
    // Only a regular file is ever replaced: renaming over a device, a pipe or a socket would swap the
    // node itself for a file (a report sent to /dev/full by root would take the device away). A
    // symbolic link is judged by what it leads to; the rename then replaces the link, not the file it
    // names, so nothing outside the target's own directory is ever written. Refused before any
    // temporary file exists, so nothing needs cleaning up.
    struct stat st;
    bool exists = false;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Fail(error, "cannot replace '" + path.string() + "': " + KindOf(st.st_mode) +
                                   " is not a regular file");
        exists = true;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0;

    fs::path tmp;
    if (!WriteDurableTemp(path, "tmp", text, mode, exists, tmp, error)) return false;

    if (options.keepBackup && exists) MakeBackup(path, mode);

    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(error, "cannot replace", path, err);
    }
    // Makes the renames themselves durable; without it a power cut could bring back the old name.
    SyncDirectory(DirectoryOf(path));
    return true;
}

bool EnsureDirectoryExists(const fs::path& filePath) {
    const fs::path dir = filePath.parent_path();
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool DeleteFile(const fs::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return true;
    log::Warn("cannot delete '{}': {}", path.string(), ErrnoText(errno));
    return false;
}

fs::path BackupPathFor(const fs::path& path) {
    fs::path backup = path;
    backup += ".bak";
    return backup;
}

bool IsNameDerivedFrom(const fs::path& name, const fs::path& file) {
    const std::string base = file.filename().string();
    if (base.empty()) return false;
    const std::string n = name.string();
    const auto startsWith = [&n](const std::string& prefix) {
        return n.compare(0, prefix.size(), prefix) == 0;
    };
    return n == base || startsWith(base + ".") || startsWith("." + base + ".");
}

namespace {

// "SaveData.<reason>-<local time>", then "-2", "-3", ... : each candidate is tried by `place`, which
// answers 0 when it took the name, EEXIST to try the next one, or another errno to give up.
template <class Place>
bool PlaceAside(const fs::path& path, std::string_view reason, Place place, fs::path* placedAt,
                std::string* error, std::string_view what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.filename().string() + "." + SafeReason(reason) + "-" + stamp;

    for (int n = 1; n <= 1000; ++n) {
        const fs::path candidate = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        const int err = place(candidate);
        if (err == 0) {
            if (placedAt) *placedAt = candidate;
            return true;
        }
        if (err != EEXIST) return Fail(error, what, path, err);
    }
    return Fail(error, std::string(what) + " '" + path.string() + "': every name is taken");
}

}  // namespace

bool MoveAside(const fs::path& path, std::string_view reason, fs::path* movedTo, std::string* error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Fail(error, "cannot move aside", path, errno);
    if (path.filename().empty()) return Fail(error, "not a file path: '" + path.string() + "'");
    return PlaceAside(
        path, reason, [&](const fs::path& candidate) { return RenameNoReplace(path, candidate); }, movedTo,
        error, "cannot move aside");
}

bool KeepCopyAside(const fs::path& path, std::string_view text, std::string_view reason, fs::path* keptAs,
                   std::string* error) {
    if (path.filename().empty()) return Fail(error, "not a file path: '" + path.string() + "'");
    return PlaceAside(
        path, reason,
        [&](const fs::path& candidate) {
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) return errno;
            int err = 0;
            const bool ok = WriteAll(fd, text, err) && ::fsync(fd) == 0;
            if (!ok && err == 0) err = errno;
            if (::close(fd) != 0 && ok) err = errno;
            if (!ok || err != 0) {
                ::unlink(candidate.c_str());
                return err != 0 && err != EEXIST ? err : EIO;
            }
            return 0;
        },
        keptAs, error, "cannot keep a copy of");
}

int RemoveStaleTemporaries(const fs::path& path) {
    // The names UniqueSibling gives: ".<file>.<kind>-<pid>-<n>".
    const std::string prefix = "." + path.filename().string() + ".";
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(DirectoryOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        for (std::string_view kind : {"tmp-", "bak-tmp-"}) {
            if (rest.substr(0, kind.size()) != kind) continue;
            const std::string_view numbers = rest.substr(kind.size());
            const size_t dash = numbers.find('-');
            if (dash == std::string_view::npos || dash == 0) break;
            const std::string pidText(numbers.substr(0, dash));
            if (pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) break;
            const pid_t pid = static_cast<pid_t>(std::stol(pidText));
            // Another process that is still alive may be writing it right now.
            if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) break;
            if (::unlink(entry.path().c_str()) == 0) {
                ++removed;
                log::Info("removed '{}', left behind by an interrupted save", entry.path().string());
            }
            break;
        }
    }
    return removed;
}

}  // namespace platform
