#pragma once
// Forwards the progress events of a progress zone to scene-configured events, so a scene can fill a
// ring, play a sound or unlock something without code.
#include "game/foundation/BaseEventListener.h"
#include "game/foundation/IProgressEvents.h"
#include "platform/core/Object.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class ProgressEventsListener : public BaseEventListener {
public:
    platform::SceneEvent<> OnProgressBegin;
    platform::SceneEvent<float> OnProgressChange;  // the new progress, 0 to 1
    platform::SceneEvent<float> OnProgressCancel;  // the progress that was lost
    platform::SceneEvent<> OnProgressComplete;

    void Awake() override;
    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;

    // The source seen through its interface, empty until creation or when it does not report progress.
    IProgressEvents* ProgressEvents() const { return _progressEvents.Get(); }

    static void Describe(platform::TypeBuilder<ProgressEventsListener>& t) {
        t.Base<BaseEventListener>()
            .Field("_progressEventsObject", &ProgressEventsListener::_progressEventsObject)
            .Field("OnProgressBegin", &ProgressEventsListener::OnProgressBegin)
            .Field("OnProgressChange", &ProgressEventsListener::OnProgressChange)
            .Field("OnProgressCancel", &ProgressEventsListener::OnProgressCancel)
            .Field("OnProgressComplete", &ProgressEventsListener::OnProgressComplete);
    }

private:
    // Any object: the reporting component itself, or a scene object that carries one.
    platform::Ref<platform::Object> _progressEventsObject;
    platform::Ref<IProgressEvents> _progressEvents;
};
