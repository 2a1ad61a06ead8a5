#pragma once
// Components give scene objects their behaviour. The engine calls the hooks below; a component
// overrides the ones it needs. Overrides must be public, so the engine can tell at compile time which
// hooks a class really has and only calls those every frame.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame hooks a component class overrides.
enum HookBits : uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookAll = 7,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *_owner; }
    Transform& GetTransform() const;

    // A disabled component gets no enable, update or start hooks; its routines go on.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The start-up priority of the class: lower runs earlier among the components created, enabled or
    // started in the same step. Read once, when the component is attached.
    virtual int StartupPriority() const { return 0; }

    // ---- Lifecycle hooks ---------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnApplicationPause(bool paused) {}

    // ---- Routines owned by this component ----------------------------------------------------
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // ---- Lookups on the own object (forwarded) -----------------------------------------------
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool HasAwoken() const { return _awoken; }
    bool HasStarted() const { return _started; }
    // Destroy was called on it (or its object); it goes at the end of the frame.
    bool IsDestroyRequested() const { return _destroyRequested; }
    uint64_t CreationOrder() const { return _sequence; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableHookCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _pendingStart = false;
    bool _destroyRequested = false;
    bool _destroyHookCalled = false;
    uint8_t _hooks = kHookAll;
    int _priority = 0;
    uint64_t _sequence = 0;
    uint32_t _pendingHookSlots[3] = {};  // where it waits in each hook list's additions, if it does
    std::vector<uint32_t> _routineSlots;
};

// Plain game behaviours derive from this. It exists so game code reads like the rest of the engine's
// vocabulary; enabling lives on Component so engine components can be switched too.
class Behaviour : public Component {};

// Which of the per-frame hooks T overrides (compile-time: a hook declared in T or a base between T and
// Component has a different member-pointer type than Component's own).
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
    return bits;
}

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _owner->GetComponentInParent<T>();
}
}  // namespace platform
