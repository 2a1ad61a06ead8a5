#pragma once
// Recipes that combine a travel with a change of scale (loot, the driver and prisoners shrinking into
// the car).
#include "game/stacks/ObjectTravelAnimationSettings.h"

struct ObjectScaleAnimationSettings {
    platform::Vec3 TargetScale{0.5f, 0.5f, 0.5f};
    float Duration = 1;
    bool UseCurve = false;
    platform::Ease Ease = platform::Ease::Linear;
    platform::AnimationCurve Curve = platform::AnimationCurve::Linear(0, 0, 1, 1);

    platform::Tween CreateScaleTween(platform::Transform& objectTransform) const;

    static void Describe(platform::TypeBuilder<ObjectScaleAnimationSettings>& t);
};

struct ObjectScaleAndMoveAnimationSettings {
    ObjectTravelAnimationSettings TravelAnimationSettings;
    ObjectScaleAnimationSettings ScaleAnimationSettings;

    // The travel with the scale change played alongside it.
    platform::Sequence CreateAnimation(platform::Transform& objectTransform,
                                       const platform::Vec3& finalLocalPosition,
                                       const platform::Vec3& finalLocalRotation) const;
    // The same, after making newParent the object's parent (keeping its world pose).
    platform::Sequence CreateAnimation(platform::Transform* newParent, platform::Transform& objectTransform,
                                       const platform::Vec3& finalLocalPosition,
                                       const platform::Vec3& finalLocalRotation) const;

    static void Describe(platform::TypeBuilder<ObjectScaleAndMoveAnimationSettings>& t);
};
