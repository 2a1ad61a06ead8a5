/*
 * Starts the referenced particle system, and quietly does nothing without one.
 */
#include "game/presentation/RifleAnimationController.h"

void RifleAnimationController::Play() {
    if (platform::ParticleSystem* particles = _ParticleSystem.Get()) particles->Play();
}
