#pragma once
// Small persistent settings (the kind a phone keeps as preferences): string keys to string values in
// one JSON file, rewritten whole and atomically on Save(). Values change in memory and reach the file
// only on Save(), which does nothing when nothing changed.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class KeyValueStore {
public:
    // Loads `path` now. A missing file is an empty store. A file that cannot be read or is not a JSON
    // object is moved aside (kept, never deleted), an error is logged, and the store starts empty.
    explicit KeyValueStore(std::filesystem::path path);

    static constexpr const char* kFileName = "Preferences.json";

    // kFileName in DataDirectory(), opened on first use.
    static KeyValueStore& Shared();
    // The store of `file`, opened on first use and kept for the whole process: everything that keeps
    // settings in one file shares one store, so no two copies overwrite each other's keys. For code
    // that must follow a data directory chosen after Shared() was first asked for (a new session).
    static KeyValueStore& At(const std::filesystem::path& file);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes the store when it has unsaved changes. On failure the changes stay pending (a later Save()
    // tries again), the error is logged, and false is returned.
    bool Save();

    bool IsDirty() const;
    const std::filesystem::path& Path() const { return _path; }

private:
    void Load();

    const std::filesystem::path _path;
    mutable std::mutex _mutex;
    std::map<std::string, std::string, std::less<>> _values;
    bool _dirty = false;
};

}  // namespace platform
