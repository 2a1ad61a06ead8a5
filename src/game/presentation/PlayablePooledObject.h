#pragma once
// Short-lived presentation objects (particle bursts, one-shot sounds, floating texts) that are looked
// up by id and played at a position. Each one goes back to its pool by itself once its lifetime is
// over, counted from the moment it was handed out, whether or not anyone played it.
#include "game/foundation/PooledObject.h"
#include "platform/reflect/TypeRegistry.h"

class PlayablePooledObject : public PooledObject<PlayablePooledObject> {
    using Base = PooledObject<PlayablePooledObject>;

public:
    static void Describe(platform::TypeBuilder<PlayablePooledObject>& t);

    virtual void Play() = 0;
    virtual void ResetTime() { _remainingTime = _lifeTime; }
    void Update() override;

    void Create() override;
    void Spawn() override;
    void Despawn() override;
    // The playable pools refuse an object that is already back in them (the generic pool would store
    // it twice and later hand it out twice at once).
    void ReturnToPool() override;

    bool HasLifetime() const { return _hasLifetime; }
    float LifeTime() const { return _lifeTime; }
    float RemainingTime() const { return _remainingTime; }
    bool IsInPool() const { return _isInPool; }

protected:
    bool _hasLifetime = true;
    float _lifeTime = 1;
    float _remainingTime = 0;

private:
    bool _isInPool = false;
};
