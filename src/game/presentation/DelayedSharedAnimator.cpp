/*
 * Registers with the shared animation while enabled and, after a delay, asks it to animate this
 * object. Each Animate call starts its own routine, so two calls within one delay lead to two
 * plays.
 */
#include "game/presentation/DelayedSharedAnimator.h"

platform::Transform& DelayedSharedAnimator::Transform() {
    platform::Transform* animated = _animatedTransform.Get();
    return animated ? *animated : GetTransform();
}

void DelayedSharedAnimator::Start() {
    _waitDuration = platform::WaitSeconds{_delay};
}

void DelayedSharedAnimator::OnEnable() {
    if (SharedAnimationBase* animation = _animation.Get()) animation->RegisterAnimatedObject(*this);
}

void DelayedSharedAnimator::OnDisable() {
    if (SharedAnimationBase* animation = _animation.Get()) animation->UnregisterAnimatedObject(*this);
}

void DelayedSharedAnimator::Animate() {
    StartRoutine(AnimateAfterDelay());
}

platform::Routine DelayedSharedAnimator::AnimateAfterDelay() {
    // Asked before its start hook (in the frame it was created), the wait is not built yet.
    if (HasStarted()) {
        // This wait was built from _delay in Start, so a later change of _delay has no effect
        // here.
        co_await _waitDuration;
    } else {
        co_await platform::WaitSeconds{_delay};
    }
    if (SharedAnimationBase* animation = _animation.Get()) animation->Animate(*this);
}
