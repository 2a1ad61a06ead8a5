/*
 * Each component overrides just the lifecycle methods it reports and invokes a public SceneEvent
 * from them. Describe registers that event as a field, which is how a scene's configuration
 * reaches it. The components are independent of each other and share no state.
 */
#pragma once
// Components that raise a scene-configured event at one moment of their own scene object's life, so a
// scene can hang reactions on creation, start, enabling, disabling or destruction without code.
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class OnAwakeSceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> Event;
    void Awake() override;
    static void Describe(platform::TypeBuilder<OnAwakeSceneEvent>& t) {
        t.Field("Event", &OnAwakeSceneEvent::Event);
    }
};

// Suits reactions that need other objects to have finished their own creation, which a reaction
// raised from Awake cannot count on.
class OnStartSceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> Event;
    void Start() override;
    static void Describe(platform::TypeBuilder<OnStartSceneEvent>& t) {
        t.Field("Event", &OnStartSceneEvent::Event);
    }
};

class OnEnableSceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> Event;
    void OnEnable() override;
    static void Describe(platform::TypeBuilder<OnEnableSceneEvent>& t) {
        t.Field("Event", &OnEnableSceneEvent::Event);
    }
};

class OnDisableSceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> Event;
    void OnDisable() override;
    static void Describe(platform::TypeBuilder<OnDisableSceneEvent>& t) {
        t.Field("Event", &OnDisableSceneEvent::Event);
    }
};

// An object can be destroyed before its start, so this event may be raised where an
// OnStartSceneEvent never was.
class OnDestroySceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> Event;
    void OnDestroy() override;
    static void Describe(platform::TypeBuilder<OnDestroySceneEvent>& t) {
        t.Field("Event", &OnDestroySceneEvent::Event);
    }
};

// Holds both halves of a pair in one component, so what the enable reaction sets up, the disable
// reaction can undo.
class OnEnableOnDisableSceneEvent : public platform::Behaviour {
public:
    platform::SceneEvent<> EnableEvent;
    platform::SceneEvent<> DisableEvent;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(platform::TypeBuilder<OnEnableOnDisableSceneEvent>& t) {
        t.Field("EnableEvent", &OnEnableOnDisableSceneEvent::EnableEvent)
            .Field("DisableEvent", &OnEnableOnDisableSceneEvent::DisableEvent);
    }
};
