/*
 * Forwards a component's requests to its owner or the current engine, and decides when switching
 * it on or off runs its hooks at once.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace platform {

Component::~Component() = default;

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
    // False without an owner, and already false once destruction is requested.
    return _enabled && _owner && _owner->ActiveInHierarchy() && _awoken && !_destroyRequested;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_awoken || !_owner->ActiveInHierarchy()) return;  // hooks follow at activation
    if (enabled) {
        // The flag keeps the hooks paired: no second OnEnable without an OnDisable between.
        if (!_enableHookCalled) Engine::Current().EnableNow(*this);
    } else if (_enableHookCalled) {
        Engine::Current().DisableNow(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { Engine::Current().Routines().StopAllOf(this); }

}  // namespace platform
