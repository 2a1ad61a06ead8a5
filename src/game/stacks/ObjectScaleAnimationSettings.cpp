/*
 * Turns animation settings into tweens: one that scales an object, and a sequence that runs this
 * scaling beside a local move. The overload taking a parent only reparents the object and then
 * hands over to the other, so both build the same animation.
 */
#include "game/stacks/ObjectScaleAnimationSettings.h"

#include "platform/core/Transform.h"

platform::Tween ObjectScaleAnimationSettings::CreateScaleTween(platform::Transform& objectTransform) const {
    platform::Tween scale = platform::DOScale(objectTransform, TargetScale, Duration);
    // Curve and Ease exclude each other: with UseCurve set, the value in Ease has no effect, and
    // the other way round.
    if (UseCurve) {
        scale.SetEase(Curve);
    } else {
        scale.SetEase(Ease);
    }
    return scale;
}

void ObjectScaleAnimationSettings::Describe(platform::TypeBuilder<ObjectScaleAnimationSettings>& t) {
    t.Field("TargetScale", &ObjectScaleAnimationSettings::TargetScale)
        .Field("Duration", &ObjectScaleAnimationSettings::Duration)
        .Field("UseCurve", &ObjectScaleAnimationSettings::UseCurve)
        .Field("Ease", &ObjectScaleAnimationSettings::Ease)
        .Field("Curve", &ObjectScaleAnimationSettings::Curve);
}

platform::Sequence ObjectScaleAndMoveAnimationSettings::CreateAnimation(
    platform::Transform& objectTransform, const platform::Vec3& finalLocalPosition,
    const platform::Vec3& finalLocalRotation) const {
    platform::Sequence animation = TravelAnimationSettings.CreateLocalMoveSequence(
        objectTransform, finalLocalPosition, finalLocalRotation);
    // The scale tween keeps its own Duration and easing, apart from those of the travel.
    animation.Join(ScaleAnimationSettings.CreateScaleTween(objectTransform));
    return animation;
}

platform::Sequence ObjectScaleAndMoveAnimationSettings::CreateAnimation(
    platform::Transform* newParent, platform::Transform& objectTransform,
    const platform::Vec3& finalLocalPosition, const platform::Vec3& finalLocalRotation) const {
    // Must come before the tweens are built, since the final position and rotation are local to
    // the new parent. Keeping the world pose stops the object from jumping as it changes parent.
    objectTransform.SetParent(newParent, true);
    return CreateAnimation(objectTransform, finalLocalPosition, finalLocalRotation);
}

void ObjectScaleAndMoveAnimationSettings::Describe(
    platform::TypeBuilder<ObjectScaleAndMoveAnimationSettings>& t) {
    t.Field("TravelAnimationSettings", &ObjectScaleAndMoveAnimationSettings::TravelAnimationSettings)
        .Field("ScaleAnimationSettings", &ObjectScaleAndMoveAnimationSettings::ScaleAnimationSettings);
}
