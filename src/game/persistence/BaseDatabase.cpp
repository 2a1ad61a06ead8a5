/*
 * Ties a list of configured assets to the save events and leaves the record itself to the derived
 * class. Awake casts the assets to subsystems and subscribes. A download then runs the derived
 * Download first and AfterDownload second, so subsystems find the record loaded; an upload runs
 * BeforeUpload before the derived Upload, so their values are in it when it is stored. Between the
 * two, a subsystem's Updated event marks the save dirty. OnDestroy takes back both kinds of
 * subscription.
 */
#include "game/persistence/BaseDatabase.h"

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"

void BaseDatabase::Awake() {
    Singleton<BaseDatabase>::Awake();
    // A duplicate must not answer the save events beside the registered database.
    if (!IsRegisteredInstance()) return;

    _subsystems.clear();
    for (const auto& object : _databaseSubsystemObjects) {
        auto* subsystem = dynamic_cast<IDatabaseSubsystem*>(object.Get());
        // An empty reference is let through without an error; a filled one of the wrong type is
        // logged by name. Both add a null to _subsystems, which keeps its positions equal to those
        // of the configured list.
        if (object && !subsystem) {
            KelvoLogger::Error(object->Name() + " can not be cast to IDatabaseSubsystem!", this);
        }
        _subsystems.emplace_back(subsystem);
    }

    SaveManager::OnDownload.Subscribe(this, &BaseDatabase::Download);
    SaveManager::OnAfterDownload.Subscribe(this, &BaseDatabase::AfterDownload);
    SaveManager::OnBeforeUpload.Subscribe(this, &BaseDatabase::BeforeUpload);
    SaveManager::OnUpload.Subscribe(this, &BaseDatabase::Upload);
    _subscribed = true;
}

void BaseDatabase::OnDestroy() {
    // A duplicate that left Awake early never subscribed, so it has nothing to take back here, and
    // its _subsystems is still empty for the loop below.
    if (_subscribed) {
        SaveManager::OnDownload.Unsubscribe(this, &BaseDatabase::Download);
        SaveManager::OnAfterDownload.Unsubscribe(this, &BaseDatabase::AfterDownload);
        SaveManager::OnBeforeUpload.Unsubscribe(this, &BaseDatabase::BeforeUpload);
        SaveManager::OnUpload.Unsubscribe(this, &BaseDatabase::Upload);
        _subscribed = false;
    }
    // The subsystems are assets that outlive this database; a reload would otherwise pile up
    // subscriptions of dead databases on them.
    for (const auto& subsystem : _subsystems)
        if (subsystem) subsystem->Updated().Unsubscribe(this, &BaseDatabase::SubsystemUpdated);
}

void BaseDatabase::AfterDownload() {
    for (const auto& subsystem : _subsystems) {
        if (!subsystem) continue;
        // On the first download this runs before the subscription exists, so an Updated raised
        // while loading does not mark the save dirty.
        subsystem->Download();
        // Once per database, however often the document is downloaded.
        subsystem->Updated().Unsubscribe(this, &BaseDatabase::SubsystemUpdated);
        subsystem->Updated().Subscribe(this, &BaseDatabase::SubsystemUpdated);
    }
}

void BaseDatabase::BeforeUpload() {
    for (const auto& subsystem : _subsystems)
        if (subsystem) subsystem->Upload();
}

void BaseDatabase::SubsystemUpdated() {
    SaveManager::SetDirty();
}

// A null pointer gives false, because dynamic_cast of null yields null.
bool BaseDatabase::CanBeCastToSubsystem(const platform::Object* o) {
    return dynamic_cast<const IDatabaseSubsystem*>(o) != nullptr;
}

bool BaseDatabase::ValidateSubsystemObject() const {
    for (const auto& object : _databaseSubsystemObjects)
        if (!CanBeCastToSubsystem(object.Get())) return false;
    return true;
}

std::string BaseDatabase::GetErrorString() const {
    std::string text;
    for (const auto& object : _databaseSubsystemObjects) {
        if (!object || CanBeCastToSubsystem(object.Get())) continue;
        if (!text.empty()) text += '\n';
        text += object->Name();
    }
    return text + "\ncan not be cast to IDatabaseSubsystem!";
}
