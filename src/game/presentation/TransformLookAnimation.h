#pragma once
// Turns a node to face a point over time (a head or turret looking at something), once per call.
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class TransformLookAnimation : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<TransformLookAnimation>& t);

    // Towards the configured look-at node; nothing when there is none.
    void Play();
    void Play(const platform::Vec3& lookAtPoint);

protected:
    platform::Ref<platform::Transform> _targetTransform;
    platform::Ref<platform::Transform> _lookAtTransform;
    bool _useAnimationCurve = false;
    platform::AnimationCurve _easeCurve;
    platform::Ease _ease = platform::Ease::InOutSine;
    float _duration = 1;
    platform::AxisConstraint _axisConstraint = platform::AxisConstraint::None;
};
