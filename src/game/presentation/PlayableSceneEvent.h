#pragma once
// Lets scene events and animations raise a scene-configured event now or after a delay (typically to
// play an effect or sound at a moment of an animation).
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class PlayableSceneEvent : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PlayableSceneEvent>& t) {
        t.Field("Event", &PlayableSceneEvent::Event)
            .Operation("Play", &PlayableSceneEvent::Play)
            .Operation("PlayDelayed", &PlayableSceneEvent::PlayDelayed);
    }

    platform::SceneEvent<> Event;

    void Play();
    // One scheduled call per request, in game time; it is dropped if this object is deactivated first.
    void PlayDelayed(float delay);
};
