#include "game/zones/ProgressTrigger.h"

#include <algorithm>

#include "game/foundation/KelvoLogger.h"
#include "platform/core/Time.h"

void ProgressTrigger::Awake() {
    // Replaces the base step: the trigger has to be known before an AwakeDestroy subscription.
    _trigger.Reset(GetComponent<SimpleTrigger>());
    if (!_trigger) {
        KelvoLogger::Warning("A progress zone needs a SimpleTrigger on its object", &GetSceneObject());
    }
    if (_subscribeMethod == EventSubscribeMethod::AwakeDestroy) SubscribeToEvents();
}

void ProgressTrigger::SubscribeToEvents() {
    if (SimpleTrigger* trigger = _trigger.Get()) {
        trigger->OnEnter().Subscribe(this, &ProgressTrigger::HandleTriggerEnter);
        trigger->OnExit().Subscribe(this, &ProgressTrigger::HandleTriggerExit);
    }
}

void ProgressTrigger::UnsubscribeToEvents() {
    if (SimpleTrigger* trigger = _trigger.Get()) {
        trigger->OnEnter().Unsubscribe(this, &ProgressTrigger::HandleTriggerEnter);
        trigger->OnExit().Unsubscribe(this, &ProgressTrigger::HandleTriggerExit);
    }
}

void ProgressTrigger::HandleTriggerEnter(platform::SceneObject*) {
    _isTriggered = true;
    _remainingDelay = _delay;
}

void ProgressTrigger::HandleTriggerExit(platform::SceneObject*) {
    SetProgress(0);
    _isTriggered = false;
    _remainingDelay = _delay;
}

void ProgressTrigger::Update() {
    if (!_isTriggered) return;
    const float dt = platform::Time::DeltaTime();
    if (_remainingDelay > 0) {
        _remainingDelay -= dt;
        // The frame in which the delay runs out already fills.
        if (_remainingDelay > 0) return;
    }
    SetProgress(Progress() + _progressPerSecond * dt);
}

void ProgressTrigger::SetProgress(float value) {
    const float old = _progress;
    if (value <= 0) {
        if (old > 0) OnProgressCancel.Invoke(old);
    } else {
        if (old <= 0) OnProgressBegin.Invoke();
        if (value >= 1) {
            if (_progress >= 1) return;
            OnProgressComplete.Invoke();
            // A listener that reset the zone (the officer taken into the car) has the last word.
            if (_progress != old) return;
            if (_resetOnComplete) {
                SetProgress(0);
                return;
            }
        }
    }
    // Setting what is already there is no change: an idle zone that is left (still in its delay)
    // reports nothing at all.
    const float next = std::clamp(value, 0.0f, 1.0f);
    if (next == old) return;
    _progress = next;
    OnProgressChange.Invoke(_progress);
}
