/*
 * Keeps the full indicator in step with the shield pile by listening to its events instead of
 * polling. Start subscribes one handler to both landing and leaving, and that handler recounts the
 * pile each time, so no running total can drift.
 */
#include "game/movement/player/Player.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/TypeRegistry.h"

void Player::Describe(platform::TypeBuilder<Player>& t) {
    t.Field("_shieldStack", &Player::_shieldStack, platform::Required)
        .Field("_capacity", &Player::_capacity)
        .Field("_maxFeedback", &Player::_maxFeedback);
}

void Player::Start() {
    ShieldObjectStack* stack = _shieldStack.Get();
    if (!stack) {
        KelvoLogger::Warning("Player has no shield stack to watch", &GetSceneObject());
    } else {
        stack->OnObjectReceiveComplete().Subscribe(this, &Player::CheckFullStatus);
        stack->OnGiveObject().Subscribe(this, &Player::CheckFullStatus);
    }
    // Sets the indicator's first state without waiting for a shield to move; with no stack it is
    // hidden.
    CheckFullStatus(nullptr);
}

void Player::CheckFullStatus(ShieldObject*) {
    platform::SceneObject* feedback = _maxFeedback.Get();
    if (!feedback) return;
    const ShieldObjectStack* stack = _shieldStack.Get();
    // With the default capacity of 4, three shields hide it and four show it.
    feedback->SetActive(stack && stack->ObjectCount() >= _capacity);
}
