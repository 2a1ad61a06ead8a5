#pragma once
// A named event shared through the configuration: scene events raise it (`GameEvent.Raise`), and any
// number of listeners in any scene answer with their own scene-configured response.
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class GameEvent : public platform::Asset {
public:
    platform::Event<> Raised;

    void Raise() { Raised.Invoke(); }

    static void Describe(platform::TypeBuilder<GameEvent>& t) { t.Operation("Raise", &GameEvent::Raise); }
};

// Answers a GameEvent while enabled.
class GameEventListener : public platform::Behaviour {
public:
    platform::Ref<GameEvent> Event;
    platform::SceneEvent<> Response;

    void OnEnable() override;
    void OnDisable() override;
    void Event_Raised();

    static void Describe(platform::TypeBuilder<GameEventListener>& t) {
        t.Field("Event", &GameEventListener::Event)
            .Field("Response", &GameEventListener::Response)
            .Operation("Event_Raised", &GameEventListener::Event_Raised);
    }

private:
    // The event actually subscribed to, so that reassigning `Event` while enabled cannot leave a
    // subscription behind.
    platform::Ref<GameEvent> _subscribed;
};
