#include "game/persistence/InternalSaveHandler.h"

#include <system_error>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"

namespace SaveSystem::Internal {

namespace {

std::optional<InternalSaveHandler::Json> ParseDocument(const std::string& text) {
    auto doc = InternalSaveHandler::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

}  // namespace

void InternalSaveHandler::Awake() {
    Singleton<InternalSaveHandler>::Awake();
    if (!IsRegisteredInstance()) return;
    _saveDataPath = (platform::DataDirectory() / kSaveFileName).string();
    LoadSavedData();
}

void InternalSaveHandler::LoadSavedData() {
    // A save still being written would be read in its previous state and then overwritten by it.
    _pendingWrite.Wait();
    const std::filesystem::path path = _saveDataPath;
    std::optional<std::string> text = ReadFromFile(path);
    if (!text) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            SetRoot(Json::object());
            return;
        }
        // There is a file, but it cannot be read: treated like a damaged one, so the progress in it is
        // kept for the player's sake and the game can still start.
    } else if (auto doc = ParseDocument(*text)) {
        SetRoot(std::move(*doc));
        return;
    }

    KelvoLogger::Error("The save file " + path.string() + " is not a readable JSON object");
    std::filesystem::path movedTo;
    std::string error;
    if (platform::MoveAside(path, "corrupt", &movedTo, &error)) {
        KelvoLogger::Error("The unreadable save file was kept as " + movedTo.string());
    } else {
        KelvoLogger::Error("The unreadable save file could not be moved aside: " + error);
    }

    const std::filesystem::path backup = platform::BackupPathFor(path);
    if (std::optional<std::string> backupText = ReadFromFile(backup)) {
        if (auto doc = ParseDocument(*backupText)) {
            KelvoLogger::Warning("Continuing from the previous save " + backup.string());
            SetRoot(std::move(*doc));
            return;
        }
        KelvoLogger::Error("The backup " + backup.string() + " is not readable either");
    }
    KelvoLogger::Warning(std::string("Starting from an empty save document"));
    SetRoot(Json::object());
}

void InternalSaveHandler::SetRoot(Json root) {
    _root = std::move(root);
    _positions.clear();
    size_t position = 0;
    for (auto it = _root.begin(); it != _root.end(); ++it) _positions.emplace(it.key(), position++);
}

void InternalSaveHandler::Store(const std::string& key, Json value) {
    // The object's list itself, so that neither a replacement nor an append searches it again.
    auto& members = static_cast<Json::object_t::Container&>(_root.get_ref<Json::object_t&>());
    auto [it, added] = _positions.try_emplace(key, members.size());
    if (added) {
        members.emplace_back(key, std::move(value));
    } else {
        members[it->second].second = std::move(value);
    }
}

const InternalSaveHandler::Json* InternalSaveHandler::Find(const std::string& key) {
    auto it = _positions.find(key);
    if (it == _positions.end()) return nullptr;
    const auto& members =
        static_cast<const Json::object_t::Container&>(_root.get_ref<const Json::object_t&>());
    return &members[it->second].second;
}

void InternalSaveHandler::ReportUnreadable(const std::string& key, const char* what) {
    KelvoLogger::Error("The saved value for database key " + key + " cannot be read (" + what +
                       "); using the default");
}

std::string InternalSaveHandler::SerializeSaveData() {
    // Invalid UTF-8 in a saved string must not cost the whole save: it is replaced, not thrown on.
    std::string text = _root.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return text;
}

bool InternalSaveHandler::HasSaveFilePath() {
    if (!_saveDataPath.empty()) return true;
    KelvoLogger::Error(std::string("Nothing can be saved before the save handler has been created"));
    return false;
}

bool InternalSaveHandler::SaveToStorage() {
    if (!HasSaveFilePath()) return false;
    std::string text = SerializeSaveData();
    if (!EnsureDirectoryExists(_saveDataPath)) return false;
    // An older text still on its way to the file must not land after this newer one.
    _pendingWrite.Wait();
    return WriteToFile(_saveDataPath, text);
}

platform::WriteHandle InternalSaveHandler::SaveToStorageAsync() {
    if (!HasSaveFilePath()) return {};
    std::string text = SerializeSaveData();
    if (!EnsureDirectoryExists(_saveDataPath)) return {};
    _pendingWrite = WriteToFileAsync(_saveDataPath, std::move(text));
    return _pendingWrite;
}

bool InternalSaveHandler::WriteToFile(const std::filesystem::path& path, std::string_view text) {
    std::string error;
    if (platform::WriteTextFileAtomic(path, text, {}, &error)) return true;
    KelvoLogger::Error("Could not write " + path.string() + ": " + error);
    return false;
}

platform::WriteHandle InternalSaveHandler::WriteToFileAsync(const std::filesystem::path& path,
                                                            std::string text) {
    return platform::AsyncFileWriter::Shared().Write(path, std::move(text));
}

bool InternalSaveHandler::EnsureDirectoryExists(const std::filesystem::path& path) {
    if (platform::EnsureDirectoryExists(path)) return true;
    KelvoLogger::Error("Could not create the directory of " + path.string());
    return false;
}

std::optional<std::string> InternalSaveHandler::ReadFromFile(const std::filesystem::path& path) {
    return platform::ReadTextFile(path);
}

void InternalSaveHandler::ClearSaveData() {
    const std::filesystem::path path = _saveDataPath;
    if (path.empty()) return;
    // A write still queued would bring the file straight back.
    _pendingWrite.Wait();
    DeleteSaveFile(path);
    // Left behind, the backup would come back as "the previous save" the first time a new save is
    // found damaged, undoing the clear.
    DeleteSaveFile(platform::BackupPathFor(path));
}

bool InternalSaveHandler::DeleteSaveFile(const std::filesystem::path& path) {
    if (platform::DeleteFile(path)) return true;
    KelvoLogger::Error("Could not delete " + path.string());
    return false;
}

}  // namespace SaveSystem::Internal
