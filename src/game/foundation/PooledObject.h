#pragma once
// Base of every pooled scene object (money notes, shields, loot, playables). It knows the pool it came
// from and goes back to it instead of being destroyed. Kept with the shared pieces, below both the
// stacks and the presentation folder, because both pool their objects (notes and shields, playables).
#include <memory>

#include "game/foundation/ITransformHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectPool.h"

template <class TPooledObject>
class PooledObject : public platform::Behaviour, public ITransformHolder {
public:
    using Pool = platform::ObjectPool<TPooledObject>;

    platform::Transform& Transform() override { return GetTransform(); }

    // A pool bounds how many of its objects exist; one destroyed while handed out (with whatever
    // carried it) must give its place back, or the pool would shrink for good.
    ~PooledObject() override {
        if (!_handedOut) return;
        if (auto pool = _pool.lock()) pool->Forget();
    }

    // Once after the pool created the object, and once before it is destroyed for good.
    virtual void Create() {}
    virtual void Destroy() {}
    // Every hand-out and every return. Subclasses extend these and call the base first.
    virtual void Spawn() {
        _handedOut = true;
        GetSceneObject().SetActive(true);
    }
    virtual void Despawn() {
        _handedOut = false;
        GetSceneObject().SetActive(false);
    }

    void Awake() override { _typedThis = static_cast<TPooledObject*>(this); }

    // The pool is shared with its owner component; a pool that is gone takes nothing back.
    virtual void SetPool(std::weak_ptr<Pool> pool) { _pool = std::move(pool); }

    virtual void ReturnToPool() {
        if (auto pool = _pool.lock()) {
            pool->Release(_typedThis ? _typedThis : static_cast<TPooledObject*>(this));
        } else {
            Despawn();
        }
    }

protected:
    std::weak_ptr<Pool> _pool;
    TPooledObject* _typedThis = nullptr;
    bool _handedOut = false;  // spawned and not yet despawned
};
