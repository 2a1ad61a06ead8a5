/*
 * Raises the configured event, either at once or through a scheduled call to the same Play.
 */
#include "game/presentation/PlayableSceneEvent.h"

#include "game/foundation/ComponentExtensions.h"

void PlayableSceneEvent::Play() {
    Event.Invoke();
}

void PlayableSceneEvent::PlayDelayed(float delay) {
    ComponentExtensions::InvokeDelayed(
        *this, [this] { Play(); }, delay);
}
