#pragma once
// Plays the money-pickup effect where the officer is; the money picker's "objects picked" event calls
// PlayAnimation.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class PlayerPickMoneyAnimation : public platform::Behaviour {
public:
    void PlayAnimation();

    // For tests and tools.
    void SetPlayableId(std::string id) { _playableId = std::move(id); }

    static void Describe(platform::TypeBuilder<PlayerPickMoneyAnimation>& t);

private:
    std::string _playableId;
};
