/*
 * Turns the joystick into speed, travel direction and heading once per frame. Update reads the
 * stick and GetDirection3D lays it on the ground, turned by GetCameraRotation if so configured.
 * Speed and direction are then written to the target controller, while the heading is set on this
 * object's own transform.
 */
#include "game/vehicles/CarMovementInput.h"

#include "platform/render/Camera.h"

void CarMovementInput::Describe(platform::TypeBuilder<CarMovementInput>& t) {
    t.Field("_input", &CarMovementInput::_input)
        .Field("_target", &CarMovementInput::_target)
        .Field("_accountForCameraRotation", &CarMovementInput::_accountForCameraRotation)
        .Field("_acceleration", &CarMovementInput::_acceleration)
        .Field("_deceleration", &CarMovementInput::_deceleration)
        .Field("_driftPower", &CarMovementInput::_driftPower)
        .Field("_rotationSpeed", &CarMovementInput::_rotationSpeed);
}

platform::Vec3 CarMovementInput::GetInputDirection() const {
    const JoystickInputSO* input = _input.Get();
    const platform::Vec2 d = input ? input->Direction() : platform::Vec2(0);
    return {d.x, d.y, 0};
}

platform::Quat CarMovementInput::GetCameraRotation() const {
    const platform::Camera* camera = platform::Camera::Main();
    // The identity rotation, w first: the stick then steers along the world axes.
    if (!camera) return platform::Quat(1, 0, 0, 0);
    // Only the yaw: a camera looking down at the car still pushes the car along the ground.
    return platform::AngleAxis(camera->GetTransform().EulerAngles().y, {0, 1, 0});
}

platform::Vec3 CarMovementInput::GetDirection3D() const {
    const platform::Vec3 stick = GetInputDirection();
    const platform::Vec3 ground{stick.x, 0, stick.y};
    // With a camera yaw of 90 degrees, a stick of (0, 1) lies on the ground as (0, 0, 1) and
    // becomes (1, 0, 0).
    return _accountForCameraRotation ? GetCameraRotation() * ground : ground;
}

void CarMovementInput::Update() {
    CharacterControllerDirection* target = _target.Get();
    // While the controller is off nothing is written to it, not even the coasting below.
    if (!target || !target->IsActiveAndEnabled() || !_input) return;
    const platform::Vec2 d = _input->Direction();
    const float m = glm::length(d);
    // Past this check the direction has a length, which LookRotation needs to give a heading.
    if (m == 0) {
        // Coasting: only the speed dies down; heading and direction stay.
        target->SetMoveIntensity(
            platform::Lerp(target->MoveIntensity(), 0.0f, platform::Clamp01(_deceleration)));
        return;
    }
    const platform::Vec3 f = GetDirection3D();
    // From rest with a full stick and 0.05, the intensity goes 0, 0.05, 0.0975: each frame closes
    // a twentieth of the remaining gap.
    const float intensity = platform::Lerp(target->MoveIntensity(), m, platform::Clamp01(_acceleration));
    target->SetMoveIntensity(intensity);
    target->SetMoveDirection(platform::Lerp(target->MoveDirection(), f, platform::Clamp01(_driftPower)));
    platform::Transform& car = GetTransform();
    // The turn is scaled by the speed just smoothed, so a car that barely moves barely turns: 0.1
    // at intensity 0.5 covers 0.05 of the remaining angle.
    car.SetRotation(platform::Slerp(car.Rotation(), platform::LookRotation(f), _rotationSpeed * intensity));
}
