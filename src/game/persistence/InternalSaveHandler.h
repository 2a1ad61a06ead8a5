#pragma once
// Owns the save document and the save file. The document is static: it outlives the component, so
// the start scene can be replaced and the gameplay scene still reads and writes the same progress.
// Every new registered instance reads the file again (a reload of the first scene starts afresh).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/foundation/ExecutionOrder.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/Singleton.h"
#include "game/persistence/SaveJson.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/storage/AsyncFileWriter.h"

namespace SaveSystem::Internal {

class InternalSaveHandler : public Singleton<InternalSaveHandler> {
public:
    using Json = SaveJson::Json;

    static constexpr const char* kSaveFileName = "SaveData";

    int StartupPriority() const override { return ExecutionOrder::SaveHandler; }
    void Awake() override;

    // Reads the save file into the document. A file that cannot be read as a JSON object is moved
    // aside, never deleted; then (and when there is no save file) the backup of the previous save is
    // used when it is sound, else the game starts from an empty document. A damaged backup is moved
    // aside too, before the next save would replace it. Temporary files of interrupted saves are
    // removed.
    static void LoadSavedData();

    // Takes `text` as the save file's content, without touching any file: true when it is a readable
    // JSON object, else the document is left empty. (Tools and the fuzzing harness read documents
    // this way.)
    static bool LoadFromText(std::string text);

    // Something read from the save had to be left out or changed: logs `what`, and the first time after
    // a load keeps a copy of the original file beside it, so nothing of it is lost when the next save
    // writes back only what could be read.
    static void ReportDropped(const std::string& what);

    // Whether the latest synchronous save failed (a full or read-only disk, a data directory that is
    // not a directory). The game's last save when it ends is synchronous.
    static bool LastSaveFailed() { return _lastSaveFailed; }

    // Stores a snapshot of `saveObject` under `key`: an existing member is replaced where it stands,
    // a new one is appended. Pointers, smart pointers and optionals are stored by what they hold; a
    // null one is refused with an error and the document keeps its old value.
    template <class T>
    static void Upload(const std::string& key, const T& saveObject);

    // The value stored under `key`, or T's default when there is none (nullopt for an optional, 0 for
    // numbers, false for flags, a default-made record). A value that cannot be read as T also gives
    // the default, with an error logged; the document keeps it untouched.
    template <class T>
    static T Download(const std::string& key);

    // Writes the whole document (indented) over the save file, keeping the previous file as backup.
    // False when the file could not be written (the error is logged).
    static bool SaveToStorage();
    // The same with the write on the background writer; the text is made here, on the caller's thread.
    static platform::WriteHandle SaveToStorageAsync();

    static bool WriteToFile(const std::filesystem::path& path, std::string_view text);
    static platform::WriteHandle WriteToFileAsync(const std::filesystem::path& path, std::string text);
    // Creates the directory of `path` when it is missing.
    static bool EnsureDirectoryExists(const std::filesystem::path& path);
    // The whole text of the file, or nothing when there is no such file.
    static std::optional<std::string> ReadFromFile(const std::filesystem::path& path);

    // Starts the next load afresh: the save file is moved aside as "SaveData.wiped-<time>" (never
    // deleted, so the progress can be brought back by hand) and its backup is deleted; the document in
    // memory stays as it is.
    static void ClearSaveData();
    static constexpr const char* kWipedReason = "wiped";
    static bool DeleteSaveFile(const std::filesystem::path& path);

    // The document as it would be written to the file.
    static std::string SerializeSaveData();
    static const std::string& SaveDataPath() { return _saveDataPath; }
    static const Json& Root() { return _root; }

    static void Describe(platform::TypeBuilder<InternalSaveHandler>&) {}

private:
    static bool HasSaveFilePath();
    // The document in `path`, or nullopt when there is none; an unreadable one is moved aside.
    static std::optional<Json> ReadDocument(const std::filesystem::path& path, std::string* text);
    static void SetRoot(Json root);
    static void Store(const std::string& key, Json value);
    static const Json* Find(const std::string& key);
    template <class N>
    static std::optional<N> ReadNumber(const Json& stored, const std::string& key);
    template <class L>
    static std::optional<L> ReadList(const Json& stored, const std::string& key);
    static void ReportUnreadable(const std::string& key, const char* what);

    static inline std::string _saveDataPath;
    static inline Json _root = Json::object();
    // Where each key's member stands in _root. The document's object keeps insertion order by being a
    // list, so finding a key in it is a linear search; an auto-save uploads every key, which would
    // make a save pass quadratic in the number of keys. Members are never removed, so the positions
    // only change when the whole document is replaced.
    static inline std::unordered_map<std::string, size_t> _positions;
    // The latest background write of the save file, so that a synchronous write never lands before it.
    static inline platform::WriteHandle _pendingWrite;
    // The text the document was read from, kept until the run ends in case part of it is dropped later.
    static inline std::optional<std::string> _loadedText;
    static inline bool _copyKept = false;
    static inline bool _lastSaveFailed = false;
};

template <class T>
void InternalSaveHandler::Upload(const std::string& key, const T& saveObject) {
    if constexpr (SaveJson::IsNullable<T>::value) {
        if (!saveObject) {
            KelvoLogger::Error("You are trying to save null object for database key " + key);
            return;
        }
        if constexpr (std::is_pointer_v<T> &&
                      std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
            Store(key, Json(std::string(saveObject)));
        } else {
            Store(key, Json(*saveObject));
        }
    } else if constexpr (std::is_same_v<T, Json>) {
        if (saveObject.is_null()) {
            KelvoLogger::Error("You are trying to save null object for database key " + key);
            return;
        }
        Store(key, saveObject);
    } else {
        Store(key, Json(saveObject));
    }
}

template <class N>
std::optional<N> InternalSaveHandler::ReadNumber(const Json& stored, const std::string& key) {
    N value{};
    const std::string what = "The saved value for database key " + key;
    bool read = false;
    if constexpr (std::is_integral_v<N>) {
        read = SaveJson::ReadInteger(stored, value, what);
    } else {
        read = SaveJson::ReadFloating(stored, value, what);
    }
    if (read) return value;
    ReportUnreadable(key, std::is_integral_v<N> ? "not a whole number" : "not a number");
    return std::nullopt;
}

template <class L>
std::optional<L> InternalSaveHandler::ReadList(const Json& stored, const std::string& key) {
    L list;
    if (SaveJson::ReadNumberList(stored, list, "The saved list for database key " + key)) return list;
    ReportUnreadable(key, "not a list");
    return std::nullopt;
}

template <class T>
T InternalSaveHandler::Download(const std::string& key) {
    const Json* stored = Find(key);
    if (!stored) return T{};
    // Numbers never go through the library's own conversion, which wraps 2^32 + 5 into 5 and is
    // undefined for 1e300: a number, an optional one and a list of them are all read checked.
    if constexpr (SaveJson::IsNumber<T>::value) return ReadNumber<T>(*stored, key).value_or(T{});
    if constexpr (SaveJson::IsNumberList<T>::value) return ReadList<T>(*stored, key).value_or(T{});
    if constexpr (SaveJson::IsOptional<T>::value) {
        using V = typename T::value_type;
        if (stored->is_null()) return T{};
        if constexpr (SaveJson::IsNumber<V>::value) return ReadNumber<V>(*stored, key);
        if constexpr (SaveJson::IsNumberList<V>::value) return ReadList<V>(*stored, key);
    }
    try {
        if constexpr (SaveJson::IsOptional<T>::value) {
            return stored->template get<typename T::value_type>();
        } else {
            return stored->template get<T>();
        }
    } catch (const Json::exception& e) {
        ReportUnreadable(key, e.what());
        return T{};
    }
}

}  // namespace SaveSystem::Internal
