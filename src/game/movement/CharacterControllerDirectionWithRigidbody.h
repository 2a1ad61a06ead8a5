#pragma once
// A lighter walker with the same steering as CharacterControllerDirection: it slides its object
// along the direction without collisions or gravity, and eases its facing by a fraction per frame.
// The body is only referenced (for whoever needs it), never driven.
#include "game/foundation/ValueReference.h"
#include "game/movement/ICharacterMovementController.h"
#include "game/movement/IMovingObject.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterControllerDirectionWithRigidbody : public platform::Behaviour,
                                                  public ICharacterMovementController,
                                                  public IMovingObject {
public:
    static void Describe(platform::TypeBuilder<CharacterControllerDirectionWithRigidbody>& t);

    float CurrentMoveSpeed() const override { return _moveIntensity * BaseMoveSpeed(); }
    float MoveIntensity() const override { return _moveIntensity; }
    void SetMoveIntensity(float intensity) { _moveIntensity = intensity; }
    float BaseMoveSpeed() const { return _baseMoveSpeed.Value(); }
    void SetBaseMoveSpeed(float speed) { _baseMoveSpeed.SetValue(speed); }
    platform::Vec3 MoveDirection() const { return _moveDirection; }
    void SetMoveDirection(platform::Vec3 direction) { _moveDirection = {direction.x, 0.0f, direction.z}; }
    bool HasDirection() const;

    void Update() override;

protected:
    platform::Ref<platform::Rigidbody> _rigidbody;
    FloatReference _baseMoveSpeed;
    bool _updateRotation = true;
    float _rotationSpeed = 0.5f;  // fraction of the remaining turn per frame, 0..1
    platform::Vec3 _moveDirection{0, 0, 0};
    float _moveIntensity = 0;
};
