#pragma once
// Steers the police car with the shared joystick while the car's movement controller is enabled
// (while someone drives). Speed, travel direction and heading are smoothed separately, each by its
// own fraction per frame, so the car slides sideways through turns. The fractions are per frame, not
// per second: the feel is tuned for the game's frame rate.
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/JoystickInputSO.h"
#include "platform/reflect/TypeRegistry.h"

class CarMovementInput : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarMovementInput>& t);

    // The stick as (x, y, 0).
    platform::Vec3 GetInputDirection() const;
    // The stick laid on the ground, (x, 0, y), turned by the main camera's yaw when so configured; as
    // long as the stick is deflected.
    platform::Vec3 GetDirection3D() const;
    // The turn by the main camera's yaw alone (none without a main camera).
    platform::Quat GetCameraRotation() const;
    bool AccountsForCameraRotation() const { return _accountForCameraRotation; }

    void Update() override;

private:
    platform::Ref<JoystickInputSO> _input;
    platform::Ref<CharacterControllerDirection> _target;
    bool _accountForCameraRotation = true;
    float _acceleration = 0.05f;
    float _deceleration = 0.05f;
    float _driftPower = 0.1f;
    float _rotationSpeed = 0.1f;
};
