/*
 * Turns a trigger counter's first-enter and last-exit events into a swing open and a delayed
 * close. Both handlers share one countdown handle: an entry stops it, an exit restarts it. _isOpen
 * changes when a swing is requested, not when its tween ends.
 */
#include "game/presentation/DoorController.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

void DoorController::Start() {
    // The delay is read once, here, so SetCloseDelay has to come before this hook. At 0 or less
    // the countdown closes without waiting.
    _hasCloseWait = _closeDelay > 0;
    if (_hasCloseWait) _waitForCloseDelay = platform::WaitSeconds{_closeDelay};
}

void DoorController::OnEnable() {
    if (TriggerCounter* counter = _triggerCounter.Get()) {
        counter->OnFirstEnter.AddListener(this, &DoorController::HandleFirstEnter);
        counter->OnLastExit.AddListener(this, &DoorController::HandleLastExit);
    }
}

void DoorController::OnDisable() {
    if (TriggerCounter* counter = _triggerCounter.Get()) {
        counter->OnFirstEnter.RemoveListener(this, &DoorController::HandleFirstEnter);
        counter->OnLastExit.RemoveListener(this, &DoorController::HandleLastExit);
    }
}

void DoorController::HandleFirstEnter(platform::SceneObject* obj) {
    // Stopped before the early return: otherwise a door still open would close on someone who came
    // back during the countdown.
    StopRoutine(_closeCountdownRoutine);
    if (_isOpen || !obj) return;
    const platform::Transform& self = GetTransform();
    // With the door at the origin and forward (0, 0, 1), a visitor at z = -2 gives 2, so side +1;
    // at z = 2 it gives -2, so side -1.
    const float facing = glm::dot(self.Position() - obj->GetTransform().Position(), self.Forward());
    Open(facing >= 0 ? 1.0f : -1.0f);
}

void DoorController::HandleLastExit(platform::SceneObject*) {
    StopRoutine(_closeCountdownRoutine);
    _closeCountdownRoutine = StartRoutine(CloseCountdown());
}

platform::Routine DoorController::CloseCountdown() {
    if (_hasCloseWait) co_await _waitForCloseDelay;
    Close();
}

// The leaf turns to the open angle measured from its closed pose (the pose Close returns it to), so
// a door caught half-way through closing swings back to the same opening, never past it.
void DoorController::Open(float side) {
    _isOpen = true;
    platform::Transform* leaf = _doorTransform.Get();
    if (!leaf) return;
    platform::KillTweensOf(leaf);
    // For an _openAngle of 90, side -1 gives -90, and _invertDirection turns that into 90.
    const float angle = (_invertDirection ? -_openAngle : _openAngle) * side;
    platform::DOLocalRotate(*leaf, platform::Vec3(0, angle, 0), _openDuration, platform::RotateMode::Fast)
        .SetEase(_openEase, _openEaseOvershoot);
}

void DoorController::Close() {
    _isOpen = false;
    platform::Transform* leaf = _doorTransform.Get();
    if (!leaf) return;
    platform::KillTweensOf(leaf);
    platform::DOLocalRotate(*leaf, platform::Vec3(0.0f), _closeDuration, platform::RotateMode::Fast)
        .SetEase(_closeEase, _closeEaseOvershoot);
}
