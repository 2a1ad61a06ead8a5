#pragma once
// Plays the playable of one id where that playable's object is (under its default parent, typically):
// for scene events and animations that trigger an effect without a position of their own.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class PlayEffect : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PlayEffect>& t) {
        t.Field("_playableId", &PlayEffect::_playableId, platform::Required)
            .Operation("PlayEffects", &PlayEffect::PlayEffects);
    }

    void PlayEffects();

    // For tests and tools.
    void SetPlayableId(std::string id) { _playableId = std::move(id); }

private:
    std::string _playableId;
};
