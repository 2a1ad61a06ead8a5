/*
 * Each delayed call ends in SetObjectsActive once the wait is over, so the list is read then, and
 * entries that resolve to null are skipped.
 */
#include "game/zones/ObjectActivator.h"

#include "game/foundation/ComponentExtensions.h"

void ObjectActivator::ActivateDelayed() {
    ComponentExtensions::InvokeDelayed(
        *this, [this] { ActivateObjects(); }, _delay);
}

void ObjectActivator::DeactivateDelayed() {
    ComponentExtensions::InvokeDelayed(
        *this, [this] { DeactivateObjects(); }, _delay);
}

void ObjectActivator::SetObjectsActive(bool active) {
    for (auto& o : _objects)
        if (platform::SceneObject* object = o.Get()) object->SetActive(active);
}
