/*
 * Keeps a pooled object's timer and in-pool flag in step with its hand-outs: Spawn refills the
 * timer, Update runs it down, and ReturnToPool ends the round.
 */
#include "game/presentation/PlayablePooledObject.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/Time.h"

void PlayablePooledObject::Describe(platform::TypeBuilder<PlayablePooledObject>& t) {
    t.Field("_hasLifetime", &PlayablePooledObject::_hasLifetime)
        .Field("_lifeTime", &PlayablePooledObject::_lifeTime);
}

void PlayablePooledObject::Create() {
    Base::Create();
    ResetTime();
}

void PlayablePooledObject::Spawn() {
    Base::Spawn();
    _isInPool = false;
    ResetTime();
}

void PlayablePooledObject::Despawn() {
    Base::Despawn();
    _isInPool = true;
}

void PlayablePooledObject::ReturnToPool() {
    if (_isInPool) {
        KelvoLogger::Warning("Playable is already back in its pool; a second return is ignored.",
                             &GetSceneObject());
        return;
    }
    Base::ReturnToPool();
}

void PlayablePooledObject::Update() {
    if (!_hasLifetime) return;
    _remainingTime -= platform::Time::DeltaTime();
    // With a lifetime of 1 and steps of 0.25, the fourth update reaches 0 and returns the object;
    // a lifetime of 0 ends on the first update.
    if (_remainingTime <= 0) ReturnToPool();
}
