#pragma once
// Pooled objects that carry one flight at a time (notes, shields, loot, prisoners), and the variant
// that shows a trail exactly while it flies.
#include <utility>

#include "game/foundation/PooledObject.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tween.h"

template <class TPooledObject>
class AnimatedPooledObject : public PooledObject<TPooledObject>, public IAnimatedObject {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>&) {}

    void Reparent(platform::Transform* newParent) override {
        platform::Transform& t = this->Transform();
        const platform::Vec3 scale = t.LocalScale();
        t.SetParent(newParent, true);
        t.SetLocalScale(scale);
        CancelAnimation(false);
    }

    // The caller has cancelled any earlier flight (CancelAnimation or Reparent).
    void BeginAnimation(platform::Tween tween, AnimationAction onComplete) override {
        _tween = tween;
        OnAnimationComplete = std::move(onComplete);
        // The callbacks only act while this flight is still the object's own: a completion action that
        // starts the next flight must not have it cleared by the end of the one that just finished.
        platform::Ref<AnimatedPooledObject> self(this);
        tween.OnComplete([self, tween] {
            if (auto* o = self.Get(); o && o->_tween == tween) o->HandleAnimationComplete();
        });
        tween.OnKill([self, tween] {
            if (auto* o = self.Get(); o && o->_tween == tween) o->HandleAnimationKill();
        });
    }

    bool IsAnimating() override { return _tween.IsPlaying(); }

    void CancelAnimation(bool complete) override {
        platform::Transform& t = this->Transform();
        if (t.LocalScale() != platform::Vec3(1.0f)) t.SetLocalScale(platform::Vec3(1.0f));
        if (!_tween.IsActive()) {
            _tween = {};
            return;
        }
        platform::Tween running = _tween;
        running.Kill(complete);
        // Normally the kill callback has already let go of it; a completion action may have begun a
        // new flight meanwhile, which stays.
        if (_tween == running) _tween = {};
    }

protected:
    // Runs the completion action once; it may begin the next flight.
    virtual void HandleAnimationComplete() {
        if (!OnAnimationComplete) return;
        AnimationAction action = std::move(OnAnimationComplete);
        action();
    }
    virtual void HandleAnimationKill() { _tween = {}; }

    platform::Tween _tween;
    AnimationAction OnAnimationComplete;
};

template <class TPooledObject>
class TrailedAnimatedPooledObject : public AnimatedPooledObject<TPooledObject> {
    using Base = AnimatedPooledObject<TPooledObject>;

public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        t.Field("trail", &TrailedAnimatedPooledObject::trail);
    }

    void Spawn() override {
        Base::Spawn();
        DisableTrail();
    }
    void BeginAnimation(platform::Tween tween, AnimationAction onComplete) override {
        Base::BeginAnimation(tween, std::move(onComplete));
        EnableTrail();
    }

    virtual void EnableTrail() {
        if (auto* t = trail.Get()) t->SetEnabled(true);
    }
    virtual void DisableTrail() {
        if (auto* t = trail.Get()) t->SetEnabled(false);
    }

protected:
    void HandleAnimationKill() override {
        Base::HandleAnimationKill();
        DisableTrail();
    }

    // The trail renderer on the object, shown while a flight runs.
    platform::Ref<platform::TrailRenderer> trail;
};
