/*
 * Declares a trigger that passes collision callbacks on to subscribers when the other object's
 * layer is set in a bit mask. Entering and leaving run through the same test.
 */
#pragma once
// A lighter trigger volume filtered by layer only, with code events and nothing else.
#include <cstdint>

#include "game/zones/ITrigger.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class LayerTrigger : public platform::Behaviour, public ITrigger<platform::SceneObject*> {
public:
    platform::Event<platform::SceneObject*>& OnEnter() override { return _onEnter; }
    platform::Event<platform::SceneObject*>& OnExit() override { return _onExit; }

    bool CheckLayer(const platform::SceneObject& other) const;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // Applies from the next callback on, so an object that entered under the old mask may leave
    // without an exit event.
    void SetLayerMask(uint32_t mask) { _triggerLayerMask = mask; }

    static void Describe(platform::TypeBuilder<LayerTrigger>& t) {
        t.Field("_triggerLayerMask", &LayerTrigger::_triggerLayerMask);
    }

private:
    // Bit n admits layer n, so a mask of 5 admits layers 0 and 2.
    uint32_t _triggerLayerMask = 1;  // layer 0 only
    platform::Event<platform::SceneObject*> _onEnter;
    platform::Event<platform::SceneObject*> _onExit;
};
