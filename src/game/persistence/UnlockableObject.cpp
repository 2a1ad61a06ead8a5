/*
 * Restores and records one unlock under _databaseId. Load reads the record and, when it says
 * unlocked, replays the object switching without saving. The Unlock() overload without arguments
 * is the runtime path, which also announces the unlock and stores it through SaveManager.
 */
#include "game/persistence/UnlockableObject.h"
#include "game/foundation/GameplayEvents.h"

#include "game/persistence/SaveManager.h"

void to_json(SaveJson::Json& j, const UnlockData& d) {
    j = SaveJson::Json::object();
    j["unlocked"] = d.unlocked;
}

void from_json(const SaveJson::Json& j, UnlockData& d) {
    SaveJson::ExpectObject(j, "UnlockData");
    SaveJson::ReadMember(j, "unlocked", d.unlocked);
}

void UnlockableObject::Load() {
    // Every unlockable without a key would share one flag: one purchase would unlock them all.
    if (_databaseId.empty()) {
        KelvoLogger::Warning(
            std::string("An unlockable object without a _databaseId is neither loaded nor saved"),
            &GetSceneObject());
        return;
    }
    _unlockData = SaveManager::Download<UnlockData>(_databaseId);
    if (_unlockData.unlocked) Unlock(true);
}

void UnlockableObject::Unlock() {
    Unlock(false);
}

void UnlockableObject::Unlock(bool loaded) {
    for (const auto& object : _objectsToActivate)
        if (object) object->SetActive(true);
    for (const auto& object : _objectsToDeactivate)
        if (object) object->SetActive(false);

    // A restored unlock stops here: its flag already came from the record, so saving would only
    // mark the document dirty for nothing.
    if (loaded) {
        OnUnlocked_Loaded.Invoke();
        return;
    }
    // Listeners of both events run before the flag is set, so on a first unlock IsUnlocked() still
    // returns false inside them.
    OnUnlocked_Runtime.Invoke();
    GameplayEvents::Get().OnUnlocked.Invoke(_databaseId);
    _unlockData.unlocked = true;
    Save();
}

void UnlockableObject::Save() {
    if (_databaseId.empty()) {
        KelvoLogger::Warning(
            std::string("An unlockable object without a _databaseId is neither loaded nor saved"),
            &GetSceneObject());
        return;
    }
    SaveManager::Upload(_databaseId, _unlockData);
}
