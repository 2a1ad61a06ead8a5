/*
 * Finds the owner of the touching shape and reports it if its layer is in the mask.
 */
#include "game/zones/LayerTrigger.h"

#include "game/zones/SimpleTrigger.h"
#include "platform/core/SceneObject.h"

bool LayerTrigger::CheckLayer(const platform::SceneObject& other) const {
    // The modulo keeps the shift below 32, past which it would be undefined: layer 35 reads bit 3.
    return (_triggerLayerMask >> (static_cast<uint32_t>(other.Layer()) % 32u)) & 1u;
}

void LayerTrigger::OnTriggerEnter(platform::Collider& other) {
    platform::SceneObject& entered = SimpleTrigger::OwnerOf(other);
    if (CheckLayer(entered)) _onEnter.Invoke(&entered);
}

void LayerTrigger::OnTriggerExit(platform::Collider& other) {
    platform::SceneObject& exited = SimpleTrigger::OwnerOf(other);
    if (CheckLayer(exited)) _onExit.Invoke(&exited);
}
