#pragma once
// Moves a node to a point over time, once per call; flagged axes keep the node's own coordinate (a
// lift that only rises, a door that only slides sideways).
#include "game/foundation/VectorExtensions.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class TransformMoveAnimation : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<TransformMoveAnimation>& t);

    // Towards the configured destination node.
    void Play();
    void Play(const platform::Vec3& position);

protected:
    platform::Ref<platform::Transform> _targetTransform;
    platform::Ref<platform::Transform> _destination;
    bool _useAnimationCurve = false;
    platform::AnimationCurve _easeCurve;
    platform::Ease _ease = platform::Ease::Unset;
    float _duration = 0;
    Axis _ignoredAxis = Axis::None;
};
