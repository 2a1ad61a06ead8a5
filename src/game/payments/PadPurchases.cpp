/*
 * Works out a stable name for a completed pad and reports it through the OnPurchase gameplay
 * event. The candidates are tried in a fixed order, and an empty key or id counts as missing, so
 * the search moves on.
 */
#include "game/payments/PadPurchases.h"

#include "game/economy/ResourceCollectorSaveHandler.h"
#include "game/foundation/GameplayEvents.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/SceneObject.h"

namespace {

// A completion call may target the unlockable itself or the scene object carrying it; a null
// target fails both casts and gives null.
const UnlockableObject* UnlockableOf(platform::Object* target) {
    if (auto* unlockable = dynamic_cast<UnlockableObject*>(target)) return unlockable;
    if (auto* object = dynamic_cast<platform::SceneObject*>(target))
        return object->GetComponent<UnlockableObject>();
    return nullptr;
}

}  // namespace

std::string PadPurchaseId(const platform::Component& pad, const platform::SceneEventBase& completeEvent) {
    const platform::SceneObject& object = pad.GetSceneObject();
    if (const auto* saver = object.GetComponent<ResourceCollectorSaveHandler>();
        saver && !saver->DatabaseKey().empty())
        return saver->DatabaseKey();
    // The first call that leads to a non-empty id wins, so the order of the calls matters when a
    // pad unlocks several things.
    for (const platform::PersistentCall& call : completeEvent.PersistentCalls())
        if (const UnlockableObject* unlockable = UnlockableOf(call.target.Get());
            unlockable && !unlockable->DatabaseId().empty())
            return unlockable->DatabaseId();
    if (const auto* unlockable = object.GetComponentInParent<UnlockableObject>();
        unlockable && !unlockable->DatabaseId().empty())
        return unlockable->DatabaseId();
    return object.Name();
}

void RecordPadPurchase(const platform::Component& pad, const platform::SceneEventBase& completeEvent) {
    GameplayEvents::Get().OnPurchase.Invoke(PadPurchaseId(pad, completeEvent));
}
