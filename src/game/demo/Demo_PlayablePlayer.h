#pragma once
// Plays a playable (an effect, a text, a sound) by id at a random spot around a point; a button's
// click calls Play.
//
//   {"type": "Demo_PlayablePlayer", "playableId": "fx_shield_pickup", "playPosition": {"ref": "Spot"},
//    "randomizationRadius": 2}
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Demo_PlayablePlayer : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_PlayablePlayer>& t) {
        t.Field("playableId", &Demo_PlayablePlayer::playableId, platform::Required)
            .Field("playPosition", &Demo_PlayablePlayer::playPosition)
            .Field("randomizationRadius", &Demo_PlayablePlayer::randomizationRadius,
                   platform::FieldRange{0, 1000})
            .Operation("Play", &Demo_PlayablePlayer::Play);
    }

    // At playPosition (this object without one) plus a point uniformly inside a ball of
    // randomizationRadius.
    void Play();

    std::string playableId;
    platform::Ref<platform::Transform> playPosition;
    float randomizationRadius = 0;
};
