/*
 * Turns physics contacts into filtered enter and exit reports. Awake picks one check function from
 * the trigger type, and both contact callbacks run the touching object through it before Entered
 * or Exited passes it on. TriggerCounter extends those two steps with a count of what is inside.
 */
#include "game/zones/SimpleTrigger.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void SimpleTrigger::Awake() {
    switch (_triggerType) {
        case TriggerType::GenericInterface:
        case TriggerType::GenericComponent:
            _componentType = _genericTypeInfo.GetGenericType();
            _triggerCheck = &SimpleTrigger::CheckComponent;
            break;
        case TriggerType::Interface:
        case TriggerType::Component:
            _componentType = platform::TypeRegistry::Instance().Find(_stringValue);
            _triggerCheck = &SimpleTrigger::CheckComponent;
            break;
        case TriggerType::Layer:
            _triggerCheck = &SimpleTrigger::CheckLayer;
            break;
        case TriggerType::Tag:
            _triggerCheck = &SimpleTrigger::CheckTag;
            break;
    }
    // Only the type filters need a type; with a layer or tag filter _componentType stays null and
    // that is no error.
    if (_triggerCheck == &SimpleTrigger::CheckComponent && !_componentType) {
        const std::string name =
            (_triggerType == TriggerType::GenericInterface || _triggerType == TriggerType::GenericComponent)
                ? _genericTypeInfo.ToString()
                : _stringValue;
        KelvoLogger::Error("Trigger filter type '" + name + "' is not a known type; nothing will pass it",
                           &GetSceneObject());
    }
}

platform::SceneObject& SimpleTrigger::OwnerOf(platform::Collider& other) {
    return other.GetSceneObject();
}

void SimpleTrigger::OnTriggerEnter(platform::Collider& other) {
    platform::SceneObject& entered = OwnerOf(other);
    if (TriggerCheck(entered)) Entered(&entered);
}

void SimpleTrigger::OnTriggerExit(platform::Collider& other) {
    platform::SceneObject& exited = OwnerOf(other);
    // The filter is asked afresh on exit, so an object whose tag or layer changed while inside is
    // judged by its new one.
    if (TriggerCheck(exited)) Exited(&exited);
}

bool SimpleTrigger::CheckComponent(const platform::SceneObject& other) const {
    if (!_componentType || !_componentType->fromObject) return false;
    for (const auto& c : other.Components())
        if (_componentType->fromObject(c.get())) return true;
    return false;
}

bool SimpleTrigger::CheckLayer(const platform::SceneObject& other) const {
    // One bit per layer: mask 5 (binary 101) passes layers 0 and 2. The modulo keeps the shift
    // below 32, since a wider one is undefined.
    return (_triggerLayerMask >> (static_cast<uint32_t>(other.Layer()) % 32u)) & 1u;
}

bool SimpleTrigger::CheckTag(const platform::SceneObject& other) const {
    return other.CompareTag(_stringValue);
}

void SimpleTrigger::Entered(platform::SceneObject* enteredObject) {
    if (_useSceneEvents) OnSceneEnter.Invoke(enteredObject);
    _onEnter.Invoke(enteredObject);
}

void SimpleTrigger::Exited(platform::SceneObject* enteredObject) {
    if (_useSceneEvents) OnSceneExit.Invoke(enteredObject);
    _onExit.Invoke(enteredObject);
}

void TriggerCounter::Entered(platform::SceneObject* enteredObject) {
    // The base reports first, so listeners to the plain enter events still read the old count.
    SimpleTrigger::Entered(enteredObject);
    if (_count == 0) {
        OnFirstEnter.Invoke(enteredObject);
        _count = 1;
    } else {
        ++_count;
    }
}

void TriggerCounter::Exited(platform::SceneObject* enteredObject) {
    SimpleTrigger::Exited(enteredObject);
    // With two inside, the first exit finds 2 and stays silent; the second finds 1, reports, and
    // leaves 0.
    if (_count == 1) OnLastExit.Invoke(enteredObject);
    --_count;
}
