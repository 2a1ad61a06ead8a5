#include "game/persistence/InternalSaveHandler.h"

#include <system_error>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "platform/storage/JsonDocument.h"

void SaveJson::ReportDropped(const std::string& what) {
    SaveSystem::Internal::InternalSaveHandler::ReportDropped(what);
}

namespace SaveSystem::Internal {

namespace {

std::optional<InternalSaveHandler::Json> ParseDocument(const std::string& text, std::string& problem) {
    auto doc = platform::ParseJsonDocument(text, &problem);
    if (doc && !doc->is_object()) {
        problem = std::string("the document is ") + doc->type_name() + ", not an object";
        return std::nullopt;
    }
    return doc;
}

// Renames an unreadable save file out of the way, so the next save cannot replace it.
void KeepAside(const std::filesystem::path& path, const std::string& problem) {
    KelvoLogger::Error("The save file " + path.string() + " is not a readable JSON object (" + problem + ")");
    std::filesystem::path movedTo;
    std::string error;
    if (platform::MoveAside(path, "corrupt", &movedTo, &error)) {
        KelvoLogger::Error("The unreadable save file was kept as " + movedTo.string());
    } else {
        KelvoLogger::Error("The unreadable save file could not be moved aside: " + error);
    }
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

void InternalSaveHandler::Awake() {
    Singleton<InternalSaveHandler>::Awake();
    if (!IsRegisteredInstance()) return;
    _saveDataPath = (platform::DataDirectory() / kSaveFileName).string();
    LoadSavedData();
}

std::optional<InternalSaveHandler::Json> InternalSaveHandler::ReadDocument(const std::filesystem::path& path,
                                                                           std::string* text) {
    if (!Exists(path)) return std::nullopt;
    std::string problem = "not a regular file of a sane size, or unreadable";
    if (std::optional<std::string> read = ReadFromFile(path)) {
        if (auto doc = ParseDocument(*read, problem)) {
            if (text) *text = std::move(*read);
            return doc;
        }
    }
    KeepAside(path, problem);
    return std::nullopt;
}

void InternalSaveHandler::LoadSavedData() {
    // A save still being written would be read in its previous state and then overwritten by it.
    _pendingWrite.Wait();
    const std::filesystem::path path = _saveDataPath;
    const std::filesystem::path backup = platform::BackupPathFor(path);
    platform::RemoveStaleTemporaries(path);
    _loadedText.reset();
    _copyKept = false;
    _lastSaveFailed = false;

    std::string text;
    const bool hadSave = Exists(path);
    if (auto doc = ReadDocument(path, &text)) {
        SetRoot(std::move(*doc));
        _loadedText = std::move(text);
        // The next save turns the current file into the backup; a damaged backup would be lost then.
        if (Exists(backup)) ReadDocument(backup, nullptr);
        return;
    }
    // No save, or an unreadable one (already kept aside): the previous save is the best there is. A
    // kill right after a damaged save was moved aside leaves exactly this behind.
    if (auto doc = ReadDocument(backup, &text)) {
        KelvoLogger::Warning((hadSave ? "Continuing from the previous save "
                                      : "There is no save file; continuing from its backup ") +
                             backup.string());
        SetRoot(std::move(*doc));
        _loadedText = std::move(text);
        return;
    }
    if (hadSave || Exists(backup)) {
        KelvoLogger::Warning(std::string("Starting from an empty save document"));
    }
    SetRoot(Json::object());
}

bool InternalSaveHandler::LoadFromText(std::string text) {
    _copyKept = false;
    std::string problem;
    if (auto doc = ParseDocument(text, problem)) {
        SetRoot(std::move(*doc));
        _loadedText = std::move(text);
        return true;
    }
    SetRoot(Json::object());
    _loadedText.reset();
    return false;
}

void InternalSaveHandler::ReportDropped(const std::string& what) {
    KelvoLogger::Error(what);
    if (_copyKept || !_loadedText || _saveDataPath.empty()) return;
    _copyKept = true;
    std::filesystem::path keptAs;
    std::string error;
    if (platform::KeepCopyAside(_saveDataPath, *_loadedText, "partial", &keptAs, &error)) {
        KelvoLogger::Warning("Part of the save could not be read; the original file was kept as " +
                             keptAs.string());
    } else {
        KelvoLogger::Error("Part of the save could not be read, and no copy of the original could be kept: " +
                           error);
    }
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
    ReportDropped("The saved value for database key " + key + " cannot be read (" + what +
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
    if (!EnsureDirectoryExists(_saveDataPath)) {
        _lastSaveFailed = true;
        return false;
    }
    // An older text still on its way to the file must not land after this newer one.
    _pendingWrite.Wait();
    _lastSaveFailed = !WriteToFile(_saveDataPath, text);
    return !_lastSaveFailed;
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
    // The progress is kept aside rather than deleted, so a wipe made by mistake can be undone by
    // renaming the file back. If it cannot be moved it stays where it is: losing it is worse than a
    // wipe that did not happen, and the error says so.
    if (Exists(path)) {
        std::filesystem::path movedTo;
        std::string error;
        if (platform::MoveAside(path, kWipedReason, &movedTo, &error)) {
            KelvoLogger::Message("The save was cleared; the previous one was kept as " + movedTo.string());
        } else {
            KelvoLogger::Error("The save could not be cleared: " + error);
            return;
        }
    }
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
