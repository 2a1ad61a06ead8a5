/*
 * Starts a tween that carries the target transform to a point. The Play without arguments reads
 * the destination's position once, at the call, and hands it to the overload, so a destination
 * that moves later is not followed. A missing reference is logged and no tween starts.
 */
#include "game/presentation/TransformMoveAnimation.h"

#include "game/foundation/KelvoLogger.h"

void TransformMoveAnimation::Describe(platform::TypeBuilder<TransformMoveAnimation>& t) {
    // Play is overloaded, so the cast selects the version without arguments.
    t.Field("_targetTransform", &TransformMoveAnimation::_targetTransform, platform::Required)
        .Field("_destination", &TransformMoveAnimation::_destination)
        .Field("_useAnimationCurve", &TransformMoveAnimation::_useAnimationCurve)
        .Field("_easeCurve", &TransformMoveAnimation::_easeCurve)
        .Field("_ease", &TransformMoveAnimation::_ease)
        .Field("_duration", &TransformMoveAnimation::_duration)
        .Field("_ignoredAxis", &TransformMoveAnimation::_ignoredAxis)
        .Operation("Play", static_cast<void (TransformMoveAnimation::*)()>(&TransformMoveAnimation::Play));
}

void TransformMoveAnimation::Play() {
    platform::Transform* destination = _destination.Get();
    if (!destination) {
        KelvoLogger::Warning("TransformMoveAnimation has no destination.", &GetSceneObject());
        return;
    }
    Play(destination->Position());
}

void TransformMoveAnimation::Play(const platform::Vec3& position) {
    platform::Transform* target = _targetTransform.Get();
    if (!target) {
        KelvoLogger::Warning("TransformMoveAnimation has no target transform to move.", &GetSceneObject());
        return;
    }
    // With y flagged, a target at height 2 sent to (5, 9, 0) heads for (5, 2, 0).
    const platform::Vec3 goal = VectorExtensions::IgnoreAxis(position, _ignoredAxis, target->Position());
    platform::Tween tween = platform::DOMove(*target, goal, _duration);
    if (_useAnimationCurve) {
        tween.SetEase(_easeCurve);
    } else {
        tween.SetEase(_ease);
    }
}
