/*
 * Builds the per-layer copies on waking and keeps them in a map by layer, through which they are
 * later switched on or off together.
 */
#include "game/zones/MultiLayerTriggerHolder.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/SceneData.h"

void MultiLayerTriggerHolder::Awake() {
    _layerTriggerObjects.clear();
    // With no layer selected not even the parent object is made.
    if (_layerMask == 0) return;
    platform::SceneObject& parent = platform::SceneObject::Create("LayerTriggersHolder", &GetTransform());
    _layerTriggersParent.Reset(&parent);
    for (int layer = 0; layer < 32; ++layer) {
        // A mask of 5 makes two copies, for layers 0 and 2.
        if (!((_layerMask >> layer) & 1u)) continue;
        KelvoLogger::Message(std::to_string(layer), &GetSceneObject());
        InstantiateTriggerOnLayer(layer);
    }
}

void MultiLayerTriggerHolder::InstantiateTriggerOnLayer(int layer) {
    const platform::SceneObject* templ = _layerTriggerTemplate.Get();
    platform::SceneObject* parent = _layerTriggersParent.Get();
    // The parent is made in Awake, so a call before that ends here with the same warning as a
    // missing template.
    if (!templ || !parent) {
        KelvoLogger::Warning("The layer trigger holder has no trigger template", &GetSceneObject());
        return;
    }
    platform::SceneObject& copy = platform::Instantiate(*templ, &parent->GetTransform());
    copy.SetLayer(layer);
    _layerTriggerObjects[layer].Reset(&copy);
}

void MultiLayerTriggerHolder::EnableTriggers(bool enable) {
    // Copies destroyed meanwhile stay in the map as empty references and are skipped.
    for (auto& [layer, copy] : _layerTriggerObjects)
        if (platform::SceneObject* o = copy.Get()) o->SetActive(enable);
}
