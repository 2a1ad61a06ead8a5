#pragma once
// A zone the officer has to stay on: after a short delay a progress fills from 0 to 1 at a fixed rate
// while someone is inside, and leaving resets it. Completion is where the scene hangs its action
// (getting into the car). It listens to the SimpleTrigger on its own object and reports through
// IProgressEvents; ProgressEventsListener turns that into scene-configured events.
//
// Any exit resets the zone, even while another qualifying object is still inside; it fills again only
// on the next enter.
#include "game/foundation/BaseEventListener.h"
#include "game/foundation/IProgressEvents.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class ProgressTrigger : public BaseEventListener, public IProgressEvents {
public:
    platform::Event<> OnProgressBegin;        // progress left 0
    platform::Event<> OnProgressComplete;     // progress reached 1
    platform::Event<float> OnProgressChange;  // the new progress
    platform::Event<float> OnProgressCancel;  // the progress that was lost

    void SubscribeOnProgressBegin(const void* owner, const void* key, Callback callback) override {
        OnProgressBegin.Subscribe(owner, key, std::move(callback));
    }
    void UnsubscribeOnProgressBegin(const void* owner, const void* key) override {
        OnProgressBegin.Unsubscribe(owner, key);
    }
    void SubscribeOnProgressComplete(const void* owner, const void* key, Callback callback) override {
        OnProgressComplete.Subscribe(owner, key, std::move(callback));
    }
    void UnsubscribeOnProgressComplete(const void* owner, const void* key) override {
        OnProgressComplete.Unsubscribe(owner, key);
    }
    void SubscribeOnProgressChange(const void* owner, const void* key, ProgressCallback callback) override {
        OnProgressChange.Subscribe(owner, key, std::move(callback));
    }
    void UnsubscribeOnProgressChange(const void* owner, const void* key) override {
        OnProgressChange.Unsubscribe(owner, key);
    }
    void SubscribeOnProgressCancel(const void* owner, const void* key, ProgressCallback callback) override {
        OnProgressCancel.Subscribe(owner, key, std::move(callback));
    }
    void UnsubscribeOnProgressCancel(const void* owner, const void* key) override {
        OnProgressCancel.Unsubscribe(owner, key);
    }

    void Awake() override;
    void Update() override;
    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;

    float ProgressPerSecond() const { return _progressPerSecond; }
    void SetProgressPerSecond(float v) { _progressPerSecond = v; }
    bool ResetOnComplete() const { return _resetOnComplete; }
    void SetResetOnComplete(bool v) { _resetOnComplete = v; }
    float Delay() const { return _delay; }
    void SetDelay(float v) { _delay = v; }

    virtual float Progress() const { return _progress; }
    // 0 (or less) resets the zone, reporting the lost progress; reaching 1 completes it once.
    virtual void SetProgress(float value);

    bool IsTriggered() const { return _isTriggered; }

    // The object argument is not used.
    virtual void HandleTriggerEnter(platform::SceneObject* obj);
    virtual void HandleTriggerExit(platform::SceneObject* obj);

    static void Describe(platform::TypeBuilder<ProgressTrigger>& t) {
        t.Base<BaseEventListener>()
            .Field("_resetOnComplete", &ProgressTrigger::_resetOnComplete)
            .Field("_delay", &ProgressTrigger::_delay)
            .Field("_progressPerSecond", &ProgressTrigger::_progressPerSecond)
            .Operation("SetProgress", &ProgressTrigger::SetProgress);
    }

protected:
    platform::Ref<SimpleTrigger> _trigger;
    bool _resetOnComplete = false;
    float _delay = 0;
    float _progressPerSecond = 1;
    float _progress = 0;
    float _remainingDelay = 0;
    bool _isTriggered = false;
};
