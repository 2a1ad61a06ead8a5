#pragma once
// What a purchase unlocks (a table, a worker, a vehicle): switches scene objects on and off, remembers
// the unlock under its own key and restores it silently on the next launch.
#include <string>
#include <vector>

#include "game/persistence/ILoadable.h"
#include "game/persistence/SaveJson.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

// Stored under the unlockable's key as {"unlocked": true}.
struct UnlockData {
    bool unlocked = false;

    friend void to_json(SaveJson::Json& j, const UnlockData& d);
    friend void from_json(const SaveJson::Json& j, UnlockData& d);
};

class UnlockableObject : public platform::Behaviour, public ILoadable {
public:
    // Unlocked during play (a purchase, a completed zone).
    platform::SceneEvent<> OnUnlocked_Runtime;
    // A saved unlock restored at load.
    platform::SceneEvent<> OnUnlocked_Loaded;

    void Load() override;
    // Unlocking what is already unlocked switches the same objects again and saves again.
    virtual void Unlock();
    virtual void Unlock(bool loaded);
    void Save();

    const std::string& DatabaseId() const { return _databaseId; }
    bool IsUnlocked() const { return _unlockData.unlocked; }
    // What an unlock switches on (the purchase's table, worker or vehicle).
    const std::vector<platform::Ref<platform::SceneObject>>& ObjectsToActivate() const {
        return _objectsToActivate;
    }

    static void Describe(platform::TypeBuilder<UnlockableObject>& t) {
        // The id keys the saved unlock record: two unlockables of one scene must not share one.
        t.Field("_databaseId", &UnlockableObject::_databaseId, platform::Unique)
            .Field("OnUnlocked_Runtime", &UnlockableObject::OnUnlocked_Runtime)
            .Field("OnUnlocked_Loaded", &UnlockableObject::OnUnlocked_Loaded)
            .Field("_objectsToActivate", &UnlockableObject::_objectsToActivate)
            .Field("_objectsToDeactivate", &UnlockableObject::_objectsToDeactivate)
            .Operation("Unlock", static_cast<void (UnlockableObject::*)()>(&UnlockableObject::Unlock));
    }

private:
    std::string _databaseId;
    std::vector<platform::Ref<platform::SceneObject>> _objectsToActivate;
    // Typically the locked look.
    std::vector<platform::Ref<platform::SceneObject>> _objectsToDeactivate;
    UnlockData _unlockData;
};
