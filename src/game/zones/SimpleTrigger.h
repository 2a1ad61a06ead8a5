#pragma once
// The general trigger volume: its scene object carries a trigger collider, and this component decides
// which contacts count (by component type, layer or tag) and tells the listeners, on two channels:
// scene-configured events for the scene's own reactions, then code events for the game logic.
//
// The filter is chosen once, at creation; changing the type or the names afterwards has no effect.
#include <cstdint>
#include <string>

#include "game/zones/GenericTypeInfo.h"
#include "game/zones/ITrigger.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class SimpleTrigger : public platform::Behaviour, public ITrigger<platform::SceneObject*> {
public:
    enum class TriggerType {
        GenericInterface = 0,  // has a component of the closed generic interface _genericTypeInfo
        GenericComponent = 1,  // has a component of the closed generic component _genericTypeInfo
        Interface = 2,         // has a component of the interface named by _stringValue
        Component = 3,         // has a component of the component type named by _stringValue
        Layer = 4,             // its layer is in _triggerLayerMask
        Tag = 5,               // its tag equals _stringValue
    };

    platform::SceneEvent<platform::SceneObject*> OnSceneEnter;
    platform::SceneEvent<platform::SceneObject*> OnSceneExit;

    platform::Event<platform::SceneObject*>& OnEnter() override { return _onEnter; }
    platform::Event<platform::SceneObject*>& OnExit() override { return _onExit; }

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The scene object that owns the touching collision shape.
    static platform::SceneObject& OwnerOf(platform::Collider& other);

    bool CheckComponent(const platform::SceneObject& other) const;
    bool CheckLayer(const platform::SceneObject& other) const;
    bool CheckTag(const platform::SceneObject& other) const;
    // The filter chosen at creation; false for everything before it.
    bool TriggerCheck(const platform::SceneObject& other) const {
        return _triggerCheck && (this->*_triggerCheck)(other);
    }

    // The type the four type filters look for; nothing when the configured name is unknown (then
    // nothing passes the filter).
    const platform::TypeInfo* ComponentType() const { return _componentType; }

    // For code that builds triggers; data sets the fields.
    void SetTriggerType(TriggerType type) { _triggerType = type; }
    void SetLayerMask(uint32_t mask) { _triggerLayerMask = mask; }
    void SetStringValue(std::string value) { _stringValue = std::move(value); }
    void SetGenericTypeInfo(GenericTypeInfo info) { _genericTypeInfo = std::move(info); }
    void SetUseSceneEvents(bool use) { _useSceneEvents = use; }

    static void Describe(platform::TypeBuilder<SimpleTrigger>& t) {
        t.Field("_triggerType", &SimpleTrigger::_triggerType)
            .Field("_triggerLayerMask", &SimpleTrigger::_triggerLayerMask)
            .Field("_stringValue", &SimpleTrigger::_stringValue)
            .Field("_genericTypeInfo", &SimpleTrigger::_genericTypeInfo)
            .Field("_useSceneEvents", &SimpleTrigger::_useSceneEvents)
            .Field("OnSceneEnter", &SimpleTrigger::OnSceneEnter)
            .Field("OnSceneExit", &SimpleTrigger::OnSceneExit)
            // A filter by a type that does not exist lets nothing through: the volume never reacts.
            .Validate([](const SimpleTrigger& trigger, platform::Validation& v) {
                switch (trigger._triggerType) {
                    case TriggerType::GenericInterface:
                    case TriggerType::GenericComponent:
                        if (!trigger._genericTypeInfo.GetGenericType())
                            v.Error("_genericTypeInfo", "no type is named '" +
                                                            trigger._genericTypeInfo.ToString() +
                                                            "'; nothing would pass the filter");
                        break;
                    case TriggerType::Interface:
                    case TriggerType::Component:
                        if (!platform::TypeRegistry::Instance().Find(trigger._stringValue))
                            v.Error("_stringValue", "no type is named '" + trigger._stringValue +
                                                        "'; nothing would pass the filter");
                        break;
                    default:
                        break;
                }
            });
    }

protected:
    virtual void Entered(platform::SceneObject* enteredObject);
    virtual void Exited(platform::SceneObject* enteredObject);

    TriggerType _triggerType = TriggerType::GenericInterface;
    uint32_t _triggerLayerMask = 1;  // layer 0 only
    std::string _stringValue;
    GenericTypeInfo _genericTypeInfo;
    bool _useSceneEvents = true;
    const platform::TypeInfo* _componentType = nullptr;

private:
    platform::Event<platform::SceneObject*> _onEnter;
    platform::Event<platform::SceneObject*> _onExit;
    bool (SimpleTrigger::*_triggerCheck)(const platform::SceneObject&) const = nullptr;
};

// Counts the qualifying objects inside and reports the step from empty to occupied and back.
class TriggerCounter : public SimpleTrigger {
public:
    // With the object that made the volume occupied; Count still reads 0 while it runs.
    platform::SceneEvent<platform::SceneObject*> OnFirstEnter;
    // With the object that left it empty; Count still reads 1 while it runs.
    platform::SceneEvent<platform::SceneObject*> OnLastExit;

    int Count() const { return _count; }

    static void Describe(platform::TypeBuilder<TriggerCounter>& t) {
        t.Base<SimpleTrigger>()
            .Field("OnFirstEnter", &TriggerCounter::OnFirstEnter)
            .Field("OnLastExit", &TriggerCounter::OnLastExit);
    }

protected:
    void Entered(platform::SceneObject* enteredObject) override;
    // An exit without a matching enter (an object that was inside when the volume was switched on)
    // can take the count below 0; only the step from 1 to 0 reports the last exit.
    void Exited(platform::SceneObject* enteredObject) override;

private:
    int _count = 0;
};
