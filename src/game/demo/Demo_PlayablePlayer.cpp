/*
 * Draws a new random offset on each call and leaves the playing to PlayableManager; radius 0 gives
 * the exact point.
 */
#include "game/demo/Demo_PlayablePlayer.h"

#include "game/presentation/PlayableManager.h"
#include "platform/math/Random.h"

void Demo_PlayablePlayer::Play() {
    const platform::Transform& at = playPosition ? *playPosition.Get() : GetTransform();
    PlayableManager::PlayAtPosition(
        playableId, at.Position() + platform::Random::InsideUnitSphere() * randomizationRadius);
}
