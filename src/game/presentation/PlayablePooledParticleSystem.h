/*
 * Connects a particle system chosen in data to the pooled playables, leaving timing and return to
 * the base class.
 */
#pragma once
// A pooled particle burst.
#include "game/presentation/PlayablePooledObject.h"
#include "platform/render/ParticleSystem.h"

class PlayablePooledParticleSystem : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<PlayablePooledParticleSystem>& t) {
        // The base description brings in the lifetime fields.
        t.Base<PlayablePooledObject>().Field("particles", &PlayablePooledParticleSystem::particles,
                                             platform::Required);
    }

    void Play() override;

    platform::Ref<platform::ParticleSystem> particles;
};
