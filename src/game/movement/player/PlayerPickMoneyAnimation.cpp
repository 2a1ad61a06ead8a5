/*
 * Asks PlayableManager to play the effect chosen by `_playableId` at this object's position, read
 * at the moment of the call, so each pickup uses the current spot.
 */
#include "game/movement/player/PlayerPickMoneyAnimation.h"

#include "game/presentation/PlayableManager.h"
#include "platform/reflect/TypeRegistry.h"

void PlayerPickMoneyAnimation::Describe(platform::TypeBuilder<PlayerPickMoneyAnimation>& t) {
    t.Field("_playableId", &PlayerPickMoneyAnimation::_playableId)
        .Operation("PlayAnimation", &PlayerPickMoneyAnimation::PlayAnimation);
}

void PlayerPickMoneyAnimation::PlayAnimation() {
    PlayableManager::PlayAtPosition(_playableId, GetTransform().Position());
}
