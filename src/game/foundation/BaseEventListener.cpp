#include "game/foundation/BaseEventListener.h"

void BaseEventListener::Awake() {
    if (_subscribeMethod == EventSubscribeMethod::AwakeDestroy) SubscribeToEvents();
}

void BaseEventListener::OnEnable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) SubscribeToEvents();
}

void BaseEventListener::Start() {
    if (_subscribeMethod == EventSubscribeMethod::StartDestroy) SubscribeToEvents();
}

void BaseEventListener::OnDisable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) UnsubscribeToEvents();
}

void BaseEventListener::OnDestroy() {
    // A StartDestroy listener destroyed before its start never subscribed; removing subscriptions that
    // do not exist is harmless, so both one-shot methods simply unsubscribe.
    if (_subscribeMethod != EventSubscribeMethod::EnableDisable) UnsubscribeToEvents();
}
