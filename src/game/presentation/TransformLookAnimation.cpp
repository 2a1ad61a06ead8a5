/*
 * Turns a target transform towards a point with a tween, taking the point from a configured
 * transform or from the caller.
 */
#include "game/presentation/TransformLookAnimation.h"

#include "game/foundation/KelvoLogger.h"

void TransformLookAnimation::Describe(platform::TypeBuilder<TransformLookAnimation>& t) {
    // Play is overloaded, so the cast in the last entry picks the version without arguments as the
    // operation.
    t.Field("_targetTransform", &TransformLookAnimation::_targetTransform, platform::Required)
        .Field("_lookAtTransform", &TransformLookAnimation::_lookAtTransform)
        .Field("_useAnimationCurve", &TransformLookAnimation::_useAnimationCurve)
        .Field("_easeCurve", &TransformLookAnimation::_easeCurve)
        .Field("_ease", &TransformLookAnimation::_ease)
        .Field("_duration", &TransformLookAnimation::_duration)
        .Field("_axisConstraint", &TransformLookAnimation::_axisConstraint)
        .Operation("Play", static_cast<void (TransformLookAnimation::*)()>(&TransformLookAnimation::Play));
}

void TransformLookAnimation::Play() {
    // The position is read once, so the turn does not follow a transform that moves later; with
    // none set, nothing happens.
    if (platform::Transform* lookAt = _lookAtTransform.Get()) Play(lookAt->Position());
}

void TransformLookAnimation::Play(const platform::Vec3& lookAtPoint) {
    platform::Transform* target = _targetTransform.Get();
    if (!target) {
        KelvoLogger::Warning("TransformLookAnimation has no target transform to turn.", &GetSceneObject());
        return;
    }
    // The axis constraint is passed on to the tween, with positive Y as the up direction.
    platform::Tween tween =
        platform::DOLookAt(*target, lookAtPoint, _duration, _axisConstraint, platform::Vec3{0, 1, 0});
    if (_useAnimationCurve) {
        tween.SetEase(_easeCurve);
    } else {
        tween.SetEase(_ease);
    }
}
