/*
 * Moves its object by writing the transform directly once per frame, then eases its facing. Update
 * reads whatever direction and intensity the steering code set last, so both persist until they
 * are changed.
 */
#include "game/movement/CharacterControllerDirectionWithRigidbody.h"

#include "platform/core/Time.h"

void CharacterControllerDirectionWithRigidbody::Describe(
    platform::TypeBuilder<CharacterControllerDirectionWithRigidbody>& t) {
    t.Field("_rigidbody", &CharacterControllerDirectionWithRigidbody::_rigidbody)
        .Field("_baseMoveSpeed", &CharacterControllerDirectionWithRigidbody::_baseMoveSpeed)
        .Field("_updateRotation", &CharacterControllerDirectionWithRigidbody::_updateRotation)
        .Field("_rotationSpeed", &CharacterControllerDirectionWithRigidbody::_rotationSpeed)
        .Field("_moveDirection", &CharacterControllerDirectionWithRigidbody::_moveDirection)
        .Field("_moveIntensity", &CharacterControllerDirectionWithRigidbody::_moveIntensity);
}

bool CharacterControllerDirectionWithRigidbody::HasDirection() const {
    const platform::Vec3& d = _moveDirection;
    // The squared length matches a length of 0.00001; anything shorter gives LookRotation no
    // usable heading.
    return d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f;
}

void CharacterControllerDirectionWithRigidbody::Update() {
    platform::Transform& t = GetTransform();
    if (_moveIntensity > 0) {
        // The direction is not normalised, so its length scales the speed: length 0.5 at intensity
        // 1 walks at half the base speed.
        t.SetPosition(t.Position() +
                      _moveDirection * (_moveIntensity * BaseMoveSpeed() * platform::Time::DeltaTime()));
    }
    if (_updateRotation && HasDirection()) {
        // Normalised linear interpolation, the short way round.
        const platform::Quat from = t.Rotation();
        platform::Quat to = platform::LookRotation(_moveDirection, {0, 1, 0});
        // A quaternion and its negation are the same rotation; without the flip the blend would
        // take the long way.
        if (glm::dot(from, to) < 0) to = -to;
        // At 0.5 a remaining turn of 90 degrees shrinks to 45, then 22.5, whatever the frame time.
        t.SetRotation(glm::normalize(glm::lerp(from, to, platform::Clamp01(_rotationSpeed))));
    }
}
