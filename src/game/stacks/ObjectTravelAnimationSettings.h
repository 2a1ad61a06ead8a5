#pragma once
// The recipe of a flight into a slot: how an object travels to its final local pose.
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace platform {
class Transform;
}

enum class TravelType { Jump = 0, Move = 1, Spawn = 2 };

struct ObjectTravelAnimationSettings {
    ::TravelType TravelType = ::TravelType::Jump;
    float Duration = 1;          // the movement part
    float RotationDuration = 1;  // the rotation part
    float AnimPower = 1;         // jump height for Jump, punch size for Spawn
    int AnimCount = 1;           // jumps for Jump, punch vibrations for Spawn
    bool UseCurve = false;
    platform::Ease Ease = platform::Ease::Linear;
    platform::AnimationCurve Curve = platform::AnimationCurve::Linear(0, 0, 1, 1);

    // Movement and rotation played together as one sequence, already playing. The settings' ease
    // shapes the whole flight, so the parts themselves run linearly.
    platform::Sequence CreateLocalMoveSequence(platform::Transform& objectTransform,
                                               const platform::Vec3& finalLocalPosition,
                                               const platform::Vec3& finalLocalRotation) const;

    static void Describe(platform::TypeBuilder<ObjectTravelAnimationSettings>& t);
};
