/*
 * Starts the referenced particle system, or logs a warning against this object when the reference
 * is empty.
 */
#include "game/presentation/PlayablePooledParticleSystem.h"

#include "game/foundation/KelvoLogger.h"

void PlayablePooledParticleSystem::Play() {
    if (platform::ParticleSystem* p = particles.Get()) {
        p->Play();
    } else {
        KelvoLogger::Warning("Playable particle system has no particle system to play.", &GetSceneObject());
    }
}
