#include "game/foundation/ProgressEventsListener.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"

void ProgressEventsListener::Awake() {
    // Replaces the base step: the source has to be known before an AwakeDestroy subscription.
    platform::Object* object = _progressEventsObject.Get();
    auto* events = dynamic_cast<IProgressEvents*>(object);
    if (!events) {
        // Data may point at the zone's scene object rather than at the zone component.
        if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object))
            events = sceneObject->GetComponent<IProgressEvents>();
    }
    _progressEvents.Reset(events);
    if (!events) {
        KelvoLogger::Warning("The progress events object does not report progress; nothing will be forwarded",
                             &GetSceneObject());
    }
    if (_subscribeMethod == EventSubscribeMethod::AwakeDestroy) SubscribeToEvents();
}

// The addresses of the forwarding targets are the subscription keys: one per forwarded event.
void ProgressEventsListener::SubscribeToEvents() {
    IProgressEvents* events = _progressEvents.Get();
    if (!events) return;
    events->SubscribeOnProgressBegin(this, &OnProgressBegin, [this] { OnProgressBegin.Invoke(); });
    events->SubscribeOnProgressComplete(this, &OnProgressComplete, [this] { OnProgressComplete.Invoke(); });
    events->SubscribeOnProgressChange(this, &OnProgressChange,
                                      [this](float p) { OnProgressChange.Invoke(p); });
    events->SubscribeOnProgressCancel(this, &OnProgressCancel,
                                      [this](float p) { OnProgressCancel.Invoke(p); });
}

void ProgressEventsListener::UnsubscribeToEvents() {
    IProgressEvents* events = _progressEvents.Get();
    if (!events) return;
    events->UnsubscribeOnProgressBegin(this, &OnProgressBegin);
    events->UnsubscribeOnProgressComplete(this, &OnProgressComplete);
    events->UnsubscribeOnProgressChange(this, &OnProgressChange);
    events->UnsubscribeOnProgressCancel(this, &OnProgressCancel);
}
