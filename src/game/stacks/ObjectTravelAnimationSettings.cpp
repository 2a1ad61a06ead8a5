/*
 * Builds one flight from two tweens, a movement chosen by TravelType and a rotation, and lets
 * either the curve or the named ease pace the pair. The caller receives the sequence and decides
 * what happens on landing.
 */
#include "game/stacks/ObjectTravelAnimationSettings.h"

#include "platform/core/Transform.h"

platform::Sequence ObjectTravelAnimationSettings::CreateLocalMoveSequence(
    platform::Transform& objectTransform, const platform::Vec3& finalLocalPosition,
    const platform::Vec3& finalLocalRotation) const {
    platform::Tween move;
    switch (TravelType) {
        case ::TravelType::Move:
            move = platform::DOLocalMove(objectTransform, finalLocalPosition, Duration);
            break;
        // The object sits in its slot from the first moment, so only its scale and rotation
        // animate; cancelling midway leaves the position final.
        case ::TravelType::Spawn:
            objectTransform.SetLocalPosition(finalLocalPosition);
            move = platform::DOPunchScale(objectTransform, platform::Vec3(1.0f) * AnimPower, Duration,
                                          AnimCount, 1.0f);
            break;
        case ::TravelType::Jump:
        // An unknown value read from data also jumps, so move is never left empty for the calls
        // below.
        default:
            move = platform::DOLocalJump(objectTransform, finalLocalPosition, AnimPower, AnimCount, Duration);
            break;
    }
    move.SetEase(platform::Ease::Linear);
    platform::Tween rotate = platform::DOLocalRotate(objectTransform, finalLocalRotation, RotationDuration,
                                                     platform::RotateMode::Fast);
    rotate.SetEase(platform::Ease::Linear);

    platform::Sequence flight = platform::NewSequence();
    // Join starts the rotation together with the movement, so the longer one sets the length: with
    // Duration 1 and RotationDuration 0.5, the flight lasts 1.
    flight.Append(move).Join(rotate);
    if (UseCurve) {
        flight.SetEase(Curve);
    } else {
        flight.SetEase(Ease);
    }
    return flight;
}

void ObjectTravelAnimationSettings::Describe(platform::TypeBuilder<ObjectTravelAnimationSettings>& t) {
    t.Field("TravelType", &ObjectTravelAnimationSettings::TravelType)
        .Field("Duration", &ObjectTravelAnimationSettings::Duration)
        .Field("RotationDuration", &ObjectTravelAnimationSettings::RotationDuration)
        .Field("AnimPower", &ObjectTravelAnimationSettings::AnimPower)
        .Field("AnimCount", &ObjectTravelAnimationSettings::AnimCount)
        .Field("UseCurve", &ObjectTravelAnimationSettings::UseCurve)
        .Field("Ease", &ObjectTravelAnimationSettings::Ease)
        .Field("Curve", &ObjectTravelAnimationSettings::Curve);
}
