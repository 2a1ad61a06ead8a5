#include "game/movement/CharacterControllerDirection.h"

#include "game/foundation/KelvoLogger.h"
#include "game/movement/CharacterRotation.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
// Used when the engine runs without physics (a scene without solid ground never has a grounded mover).
constexpr float kDefaultGravityY = -9.81f;
}  // namespace

void CharacterControllerDirection::Describe(platform::TypeBuilder<CharacterControllerDirection>& t) {
    t.Field("_characterController", &CharacterControllerDirection::_characterController, platform::Required)
        .Field("_baseMoveSpeed", &CharacterControllerDirection::_baseMoveSpeed)
        .Field("_gravityMultiplier", &CharacterControllerDirection::_gravityMultiplier)
        .Field("_updateRotation", &CharacterControllerDirection::_updateRotation)
        .Field("_moveSpeedAffectsRotationSpeed",
               &CharacterControllerDirection::_moveSpeedAffectsRotationSpeed)
        .Field("_rotationSpeed", &CharacterControllerDirection::_rotationSpeed)
        .Field("_moveDirection", &CharacterControllerDirection::_moveDirection)
        .Field("_moveIntensity", &CharacterControllerDirection::_moveIntensity)
        .Operation("SetMoveIntensity", &CharacterControllerDirection::SetMoveIntensity);
}

bool CharacterControllerDirection::HasDirection() const {
    const platform::Vec3& d = _moveDirection;
    return d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f;
}

void CharacterControllerDirection::Awake() {
    // A scene that leaves the field empty means the mover on the character itself.
    if (!_characterController) _characterController.Reset(GetComponent<platform::CharacterController>());
}

void CharacterControllerDirection::Update() {
    Move();
    Rotate();
}

void CharacterControllerDirection::Move() {
    if (_moveIntensity <= 0) return;
    platform::CharacterController* mover = _characterController.Get();
    if (!mover) {
        if (!_warnedNoMover) {
            KelvoLogger::Warning("CharacterControllerDirection has no character controller to move.",
                                 &GetSceneObject());
            _warnedNoMover = true;
        }
        return;
    }
    const float step = _moveIntensity * BaseMoveSpeed() * platform::Time::DeltaTime();
    float vertical = 0;
    if (!mover->IsGrounded()) {
        const platform::PhysicsWorld* physics = platform::PhysicsWorld::TryGet();
        const float gravityY = physics ? physics->Gravity().y : kDefaultGravityY;
        // Not scaled by the frame time on purpose: a character walking off an edge is put straight
        // back onto the ground below in the same step instead of floating down.
        vertical = gravityY * _gravityMultiplier;
    }
    mover->Move({step * _moveDirection.x, vertical, step * _moveDirection.z});
}

void CharacterControllerDirection::Rotate() {
    if (!_updateRotation || !HasDirection()) return;
    const platform::Quat target = platform::LookRotation(_moveDirection, {0, 1, 0});
    float maxDegrees = _rotationSpeed * platform::Time::DeltaTime();
    if (_moveSpeedAffectsRotationSpeed) maxDegrees *= _moveIntensity * BaseMoveSpeed();
    platform::Transform& t = GetTransform();
    t.SetRotation(CharacterRotation::TurnTowards(t.Rotation(), target, maxDegrees));
}
