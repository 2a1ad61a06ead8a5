#pragma once
// The muzzle flash of a rifle, started by the shooting animation's clip event.
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

class RifleAnimationController : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<RifleAnimationController>& t) {
        t.Field("_ParticleSystem", &RifleAnimationController::_ParticleSystem)
            .Operation("Play", &RifleAnimationController::Play);
    }

    void Play();

protected:
    platform::Ref<platform::ParticleSystem> _ParticleSystem;
};
