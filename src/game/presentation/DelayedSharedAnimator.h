#pragma once
// Plays a shared animation on a node a little after it is asked to (a pile that pulses once the object
// flying into it has landed).
#include "game/foundation/ITransformHolder.h"
#include "game/presentation/SharedAnimationBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class DelayedSharedAnimator : public platform::Behaviour, public ITransformHolder {
public:
    static void Describe(platform::TypeBuilder<DelayedSharedAnimator>& t) {
        t.Field("_animation", &DelayedSharedAnimator::_animation)
            .Field("_animatedTransform", &DelayedSharedAnimator::_animatedTransform)
            .Field("_delay", &DelayedSharedAnimator::_delay)
            .Operation("Animate", &DelayedSharedAnimator::Animate);
    }

    // Each call plays the animation once after the delay.
    void Animate();

    // The configured node, or this object's own when none is set.
    platform::Transform& Transform() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    platform::Ref<SharedAnimationBase> _animation;
    platform::Ref<platform::Transform> _animatedTransform;
    float _delay = 0;
    platform::WaitSeconds _waitDuration;

private:
    platform::Routine AnimateAfterDelay();
};
