#pragma once
// Walks a character along a direction on the ground at its base speed times an intensity, through
// the capsule mover, and turns it towards where it walks. Whoever steers it (the joystick provider,
// followers, the car input) only writes MoveDirection and MoveIntensity; the move happens in this
// component's own frame update.
#include "game/foundation/ValueReference.h"
#include "game/movement/ICharacterMovementController.h"
#include "game/movement/IMovingObject.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterControllerDirection : public platform::Behaviour,
                                     public ICharacterMovementController,
                                     public IMovingObject {
public:
    static void Describe(platform::TypeBuilder<CharacterControllerDirection>& t);

    float CurrentMoveSpeed() const override { return _moveIntensity * BaseMoveSpeed(); }
    float MoveIntensity() const override { return _moveIntensity; }
    void SetMoveIntensity(float intensity) { _moveIntensity = intensity; }
    float BaseMoveSpeed() const { return _baseMoveSpeed.Value(); }
    // Through the reference: a shared speed asset is not changed from here (see FloatReference).
    void SetBaseMoveSpeed(float speed) { _baseMoveSpeed.SetValue(speed); }
    platform::Vec3 MoveDirection() const { return _moveDirection; }
    // Only x and z are kept: the character walks on the ground plane.
    void SetMoveDirection(platform::Vec3 direction) { _moveDirection = {direction.x, 0.0f, direction.z}; }
    bool HasDirection() const;

    platform::CharacterController* Mover() const { return _characterController.Get(); }
    void SetMover(platform::CharacterController* mover) { _characterController.Reset(mover); }
    FloatReference& BaseMoveSpeedReference() { return _baseMoveSpeed; }

    void Awake() override;
    void Update() override;

protected:
    void Move();
    void Rotate();

    platform::Ref<platform::CharacterController> _characterController;
    FloatReference _baseMoveSpeed;
    float _gravityMultiplier = 1;
    bool _updateRotation = true;
    bool _moveSpeedAffectsRotationSpeed = true;
    float _rotationSpeed = 360;
    platform::Vec3 _moveDirection{0, 0, 0};
    float _moveIntensity = 0;

private:
    bool _warnedNoMover = false;
};
