/*
 * Ties a listener to its GameEvent while enabled and passes each raise on to Response.
 */
#include "game/foundation/GameEvent.h"

void GameEventListener::OnEnable() {
    GameEvent* event = Event.Get();
    if (!event) return;
    event->Raised.Subscribe(this, &GameEventListener::Event_Raised);
    // Set only after subscribing, so OnDisable removes exactly that subscription.
    _subscribed.Reset(event);
}

void GameEventListener::OnDisable() {
    if (GameEvent* event = _subscribed.Get())
        event->Raised.Unsubscribe(this, &GameEventListener::Event_Raised);
    _subscribed.Reset();
}

void GameEventListener::Event_Raised() {
    Response.Invoke();
}
