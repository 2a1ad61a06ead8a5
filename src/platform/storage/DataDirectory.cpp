#include "platform/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::mutex gMutex;
std::optional<fs::path> gOverride;

// An unset and an empty variable mean the same: not configured.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> HomeDirectory() {
    if (auto home = Env("HOME")) return fs::path(*home);
    // Services and some sandboxes run without HOME; the password database still knows it.
    std::string buffer(16 * 1024, '\0');
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir) {
        return fs::path(result->pw_dir);
    }
    return std::nullopt;
}

fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    return ec ? p : absolute.lexically_normal();
}

fs::path ChooseDirectory() {
    {
        std::lock_guard lock(gMutex);
        if (gOverride) return Absolute(*gOverride);
    }
    if (auto dir = Env("SHIELDSTATION_DATA_DIR")) return Absolute(*dir);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / "ShieldStation";
    }
    if (auto home = HomeDirectory()) return Absolute(*home / ".local" / "share" / "ShieldStation");
    log::Warn("no home directory; keeping game data in the working directory");
    return Absolute("ShieldStation");
}

}  // namespace

fs::path ChosenDataDirectory() {
    return ChooseDirectory();
}

fs::path DataDirectory() {
    fs::path dir = ChooseDirectory();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        std::error_code checkEc;
        if (!fs::is_directory(dir, checkEc)) {
            log::Error("cannot create data directory '{}': {}", dir.string(),
                       ec ? ec.message() : std::string("not a directory"));
        }
    }
    return dir;
}

void SetDataDirectoryOverride(const fs::path& directory) {
    std::lock_guard lock(gMutex);
    // An empty --data-dir names no directory; it must not silently become the working directory.
    if (directory.empty()) {
        gOverride.reset();
    } else {
        gOverride = directory;
    }
}

void ClearDataDirectoryOverride() {
    std::lock_guard lock(gMutex);
    gOverride.reset();
}

}  // namespace platform
