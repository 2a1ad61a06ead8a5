#include "game/movement/player/PlayerTypes.h"

#include "game/movement/CharacterAnimationController.h"
#include "game/movement/CharacterStepObserver.h"
#include "game/movement/player/Player.h"
#include "game/movement/player/PlayerPickMoneyAnimation.h"

// The animation glue lives in the movement module below the stacks; it is registered here, beside
// the player, so that one function covers every type of the characters' animation and the player.
void RegisterPlayerTypes(platform::TypeRegistry& r) {
    r.Component<CharacterAnimationController>("CharacterAnimationController");
    r.Component<CharacterStepObserver>("CharacterStepObserver");
    r.Component<Player>("Player");
    r.Component<PlayerPickMoneyAnimation>("PlayerPickMoneyAnimation");
}
