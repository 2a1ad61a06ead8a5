#pragma once
// The public face of the save system: the four save events around loading and saving, the dirty flag,
// the periodic auto-save and the save when the application goes to the background.
//
// Savers reach it through static calls: `SaveManager::OnUpload.Subscribe(this, &Saver::Save)`, then
// `SaveManager::Upload(key, record)` in the handler; `SaveManager::Download<Record>(key)` to load.
#include <functional>
#include <string>

#include "game/foundation/ExecutionOrder.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/Singleton.h"
#include "game/persistence/InternalSaveHandler.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"
#include "platform/storage/AsyncFileWriter.h"

class SaveManager : public Singleton<SaveManager> {
public:
    // One of the four save events, reached statically. Subscribing needs the save manager to exist
    // (without one the subscription is refused with an error); unsubscribing without one is ignored,
    // since the events went with it.
    class SaveEvent {
    public:
        constexpr explicit SaveEvent(platform::Event<> SaveManager::*event) : _event(event) {}

        template <class C>
        void Subscribe(C* owner, void (C::*method)()) const {
            if (SaveManager* m = Target("subscribe to")) (m->*_event).Subscribe(owner, method);
        }
        template <class C>
        void Unsubscribe(C* owner, void (C::*method)()) const {
            if (SaveManager* m = InstanceOrNull()) (m->*_event).Unsubscribe(owner, method);
        }
        void Subscribe(const void* owner, const void* key, std::function<void()> callback) const {
            if (SaveManager* m = Target("subscribe to"))
                (m->*_event).Subscribe(owner, key, std::move(callback));
        }
        void Unsubscribe(const void* owner, const void* key) const {
            if (SaveManager* m = InstanceOrNull()) (m->*_event).Unsubscribe(owner, key);
        }

    private:
        static SaveManager* Target(const char* what);
        platform::Event<> SaveManager::*_event;
    };

    static const SaveEvent OnDownload;
    static const SaveEvent OnAfterDownload;
    static const SaveEvent OnBeforeUpload;
    static const SaveEvent OnUpload;

    static SaveManager* Instance() { return InstanceOrNull(); }

    // Marks the document dirty, then stores the value (see InternalSaveHandler::Upload).
    template <class T>
    static void Upload(const std::string& key, const T& saveObject) {
        SetDirty();
        SaveSystem::Internal::InternalSaveHandler::Upload(key, saveObject);
    }
    template <class T>
    static T Download(const std::string& key) {
        return SaveSystem::Internal::InternalSaveHandler::Download<T>(key);
    }
    // Without a save manager nothing would ever write the change, so there is nothing to mark.
    static void SetDirty();
    static void ForceSave();
    static void ClearSaveData();
    // Whether the latest synchronous save (the one made when the game goes to the background or ends)
    // could not be written.
    static bool LastSaveFailed();

    int StartupPriority() const override { return ExecutionOrder::SaveManager; }
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    void DownloadSavedData();
    void UploadData();
    // Skipped while the auto-save's background write runs: the pending changes stay dirty and go out
    // with the next cycle.
    void UploadDataAndSaveToStorage();
    platform::WriteHandle UploadDataAndSaveToStorageAsync();
    void SetDirty(bool dirty) { _dirty = dirty; }
    bool IsDirty() const { return _dirty; }
    void SetUpAutoSaveLoop();

    static void Describe(platform::TypeBuilder<SaveManager>& t) {
        t.Field("_autoSave", &SaveManager::_autoSave)
            .Field("_saveIntervalSeconds", &SaveManager::_saveIntervalSeconds);
    }

private:
    platform::Routine AutoSaveRoutine();

    bool _autoSave = false;
    float _saveIntervalSeconds = 1.0f;

    platform::Event<> _onDownload;
    platform::Event<> _onAfterDownload;
    platform::Event<> _onBeforeUpload;
    platform::Event<> _onUpload;

    bool _dirty = false;
    bool _asyncSaving = false;
    platform::WaitRealSeconds _autoSaveInterval;
};
