/*
 * Each override forwards one lifecycle call to its component's scene event; no state is kept, so
 * repeated enables or disables raise it again.
 */
#include "game/foundation/LifecycleSceneEvents.h"

void OnAwakeSceneEvent::Awake() {
    Event.Invoke();
}
void OnStartSceneEvent::Start() {
    Event.Invoke();
}
void OnEnableSceneEvent::OnEnable() {
    Event.Invoke();
}
void OnDisableSceneEvent::OnDisable() {
    Event.Invoke();
}
void OnDestroySceneEvent::OnDestroy() {
    Event.Invoke();
}
void OnEnableOnDisableSceneEvent::OnEnable() {
    EnableEvent.Invoke();
}
void OnEnableOnDisableSceneEvent::OnDisable() {
    DisableEvent.Invoke();
}
