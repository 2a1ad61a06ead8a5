#pragma once
// Covers several physics layers with one trigger template: at creation it makes one copy of the
// template per selected layer, each put on its layer, under a child object "LayerTriggersHolder".
// (A trigger only meets the layers its own layer collides with, so one copy per layer lets a single
// holder hear all of them.)
#include <cstdint>
#include <map>

#include "game/zones/SimpleTrigger.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class MultiLayerTriggerHolder : public platform::Behaviour {
public:
    void Awake() override;
    void InstantiateTriggerOnLayer(int layer);
    void EnableTriggers(bool enable);

    // From a collision shape of one of the copies: the component of type T on the holder's own
    // object (the shape's parent's parent), or nothing when a parent is missing.
    template <class T>
    static T* GetComponentInParent(const platform::SceneObject& colliderObject) {
        const platform::Transform* parent = colliderObject.GetTransform().Parent();
        if (!parent) return nullptr;
        const platform::Transform* holder = parent->Parent();
        if (!holder) return nullptr;
        return holder->GetSceneObject().GetComponent<T>();
    }
    template <class T>
    static T* GetComponentInParent(platform::Collider& collider) {
        return GetComponentInParent<T>(SimpleTrigger::OwnerOf(collider));
    }

    const std::map<int, platform::Ref<platform::SceneObject>>& LayerTriggerObjects() const {
        return _layerTriggerObjects;
    }
    platform::SceneObject* LayerTriggersParent() const { return _layerTriggersParent.Get(); }

    void Configure(uint32_t layerMask, platform::SceneObject* layerTriggerTemplate) {
        _layerMask = layerMask;
        _layerTriggerTemplate.Reset(layerTriggerTemplate);
    }

    static void Describe(platform::TypeBuilder<MultiLayerTriggerHolder>& t) {
        t.Field("_layerMask", &MultiLayerTriggerHolder::_layerMask)
            .Field("_layerTriggerTemplate", &MultiLayerTriggerHolder::_layerTriggerTemplate,
                   platform::Required)
            .Operation("EnableTriggers", &MultiLayerTriggerHolder::EnableTriggers);
    }

private:
    uint32_t _layerMask = 0;
    platform::Ref<platform::SceneObject> _layerTriggerTemplate;
    platform::Ref<platform::SceneObject> _layerTriggersParent;
    std::map<int, platform::Ref<platform::SceneObject>> _layerTriggerObjects;
};
