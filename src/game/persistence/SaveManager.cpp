#include "game/persistence/SaveManager.h"

using SaveSystem::Internal::InternalSaveHandler;

const SaveManager::SaveEvent SaveManager::OnDownload{&SaveManager::_onDownload};
const SaveManager::SaveEvent SaveManager::OnAfterDownload{&SaveManager::_onAfterDownload};
const SaveManager::SaveEvent SaveManager::OnBeforeUpload{&SaveManager::_onBeforeUpload};
const SaveManager::SaveEvent SaveManager::OnUpload{&SaveManager::_onUpload};

SaveManager* SaveManager::SaveEvent::Target(const char* what) {
    SaveManager* m = InstanceOrNull();
    if (!m) {
        KelvoLogger::Error(std::string("There is no SaveManager to ") + what + " its save events");
    }
    return m;
}

void SaveManager::SetDirty() {
    if (SaveManager* m = InstanceOrNull()) m->SetDirty(true);
}

void SaveManager::ForceSave() {
    if (SaveManager* m = InstanceOrNull()) {
        m->UploadDataAndSaveToStorage();
    } else {
        KelvoLogger::Warning(std::string("There is no SaveManager: nothing was saved"));
    }
}

void SaveManager::ClearSaveData() {
    InternalSaveHandler::ClearSaveData();
}

bool SaveManager::LastSaveFailed() {
    return InternalSaveHandler::LastSaveFailed();
}

void SaveManager::Awake() {
    Singleton<SaveManager>::Awake();
}

void SaveManager::Start() {
    // A duplicate is on its way out; loading or saving from it would repeat the registered one's work.
    if (!IsRegisteredInstance()) return;
    DownloadSavedData();
    SetUpAutoSaveLoop();
}

void SaveManager::OnDisable() {
    // The auto-save routine ends with its object's deactivation, so it can no longer clear the flag.
    // A synchronous save after this still lands behind the background write (the handler waits).
    _asyncSaving = false;
}

void SaveManager::OnApplicationPause(bool paused) {
    if (!IsRegisteredInstance()) return;
    if (paused) UploadDataAndSaveToStorage();
}

void SaveManager::DownloadSavedData() {
    _onDownload.Invoke();
    _onAfterDownload.Invoke();
}

void SaveManager::UploadData() {
    _onBeforeUpload.Invoke();
    _onUpload.Invoke();
}

void SaveManager::UploadDataAndSaveToStorage() {
    if (_asyncSaving) return;
    UploadData();
    // The upload handlers mark the document dirty themselves; the flag is cleared after them.
    _dirty = false;
    // A failed write keeps the changes pending, so the next auto-save cycle tries again.
    if (!InternalSaveHandler::SaveToStorage()) _dirty = true;
}

platform::WriteHandle SaveManager::UploadDataAndSaveToStorageAsync() {
    UploadData();
    _dirty = false;
    return InternalSaveHandler::SaveToStorageAsync();
}

void SaveManager::SetUpAutoSaveLoop() {
    if (!_autoSave) return;
    _autoSaveInterval = platform::WaitRealSeconds{_saveIntervalSeconds};
    StartRoutine(AutoSaveRoutine());
}

platform::Routine SaveManager::AutoSaveRoutine() {
    for (;;) {
        co_await _autoSaveInterval;
        if (!_dirty) co_await platform::WaitUntil([this] { return _dirty; });

        platform::WriteHandle write = UploadDataAndSaveToStorageAsync();
        _asyncSaving = true;
        if (!write.IsDone()) co_await platform::WaitUntil([&write] { return write.IsDone(); });
        _asyncSaving = false;

        if (!write.Succeeded()) {
            // The flag was cleared before the write; setting it again keeps the changes for the next
            // cycle. The write itself logged nothing: it ran on the writer's thread.
            std::string why = write.Error();
            KelvoLogger::Error("The auto-save could not write the save file" +
                               (why.empty() ? std::string() : ": " + why));
            _dirty = true;
        }
    }
}
