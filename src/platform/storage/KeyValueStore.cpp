#include "platform/storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"

namespace platform {
namespace fs = std::filesystem;

KeyValueStore::KeyValueStore(fs::path path) : _path(std::move(path)) {
    Load();
}

KeyValueStore& KeyValueStore::Shared() {
    static KeyValueStore& store = At(DataDirectory() / kFileName);
    return store;
}

KeyValueStore& KeyValueStore::At(const fs::path& file) {
    static std::mutex mutex;
    // Never freed: a store handed out stays valid for as long as anyone holds on to it.
    static std::map<fs::path, std::unique_ptr<KeyValueStore>> stores;
    std::error_code ec;
    // Two spellings of one file must not become two stores.
    fs::path key = fs::weakly_canonical(file, ec);
    if (ec) key = fs::absolute(file, ec).lexically_normal();
    std::lock_guard lock(mutex);
    std::unique_ptr<KeyValueStore>& store = stores[key];
    if (!store) store.reset(new KeyValueStore(file));
    return *store;
}

void KeyValueStore::Load() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(_path, ec))) return;  // first launch

    std::string problem;
    if (auto text = ReadTextFile(_path)) {
        try {
            const auto root = nlohmann::json::parse(*text);
            if (root.is_object()) {
                for (const auto& [key, value] : root.items()) {
                    // Only strings are ever written; anything else is kept as its JSON text rather
                    // than dropped, so a hand-edited number survives the next save.
                    _values[key] = value.is_string() ? value.get<std::string>() : value.dump();
                }
                return;
            }
            problem = "not a JSON object";
        } catch (const nlohmann::json::exception& e) {
            problem = e.what();
        }
    } else {
        problem = "cannot be read";
    }

    // Starting empty would let the next Save() replace the old file, so it is kept aside first.
    fs::path movedTo;
    std::string moveError;
    if (MoveAside(_path, "corrupt", &movedTo, &moveError)) {
        log::Error("preferences '{}' are unusable ({}); kept as '{}', starting empty", _path.string(),
                   problem, movedTo.string());
    } else {
        log::Error("preferences '{}' are unusable ({}) and could not be kept aside ({}); starting empty",
                   _path.string(), problem, moveError);
    }
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::string(value));
        _dirty = true;
    } else if (it->second != value) {
        it->second = value;
        _dirty = true;
    }
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

bool KeyValueStore::Save() {
    std::lock_guard lock(_mutex);
    if (!_dirty) return true;
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : _values) root[key] = value;
    std::string text;
    try {
        // Values come from the game and may hold bytes that are not UTF-8; replacing them keeps the
        // file writable instead of failing every save.
        text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        log::Error("cannot serialize preferences '{}': {}", _path.string(), e.what());
        return false;
    }
    text += '\n';
    std::string error;
    if (!EnsureDirectoryExists(_path) || !WriteTextFileAtomic(_path, text, {}, &error)) {
        log::Error("cannot save preferences '{}': {}", _path.string(),
                   error.empty() ? std::string("cannot create its directory") : error);
        return false;
    }
    _dirty = false;
    return true;
}

bool KeyValueStore::IsDirty() const {
    std::lock_guard lock(_mutex);
    return _dirty;
}

}  // namespace platform
