/*
 * Reads the joystick once per frame, turns its vector by the main camera's yaw and stores the
 * result on the target controller, whose own Update does the walking.
 */
#include "game/movement/DirectionalMovementInputProvider.h"

#include <cmath>

#include "platform/render/Camera.h"

void DirectionalMovementInputProvider::Describe(platform::TypeBuilder<DirectionalMovementInputProvider>& t) {
    t.Field("_input", &DirectionalMovementInputProvider::_input)
        .Field("_target", &DirectionalMovementInputProvider::_target)
        .Field("_accountForCameraRotation", &DirectionalMovementInputProvider::_accountForCameraRotation);
}

void DirectionalMovementInputProvider::Update() {
    const JoystickInputSO* input = _input.Get();
    CharacterControllerDirection* target = _target.Get();
    // With either one missing, the target keeps its last direction and intensity.
    if (!input || !target) return;
    const platform::Vec2 d = input->Direction();
    platform::Vec3 v{d.x, 0, d.y};
    if (_accountForCameraRotation) {
        if (const platform::Camera* camera = platform::Camera::Main()) {
            // Only yaw is used, so a camera looking down does not tilt the input: at yaw 90, stick
            // up (0, 0, 1) becomes (1, 0, 0).
            const float yaw = platform::ToEuler(camera->GetTransform().Rotation()).y;
            v = platform::AngleAxis(yaw, {0, 1, 0}) * v;
        }
    }
    target->SetMoveIntensity(std::sqrt(d.x * d.x + d.y * d.y));
    // The rotated input itself, not normalised: half a deflection walks a quarter of the speed.
    target->SetMoveDirection({v.x, 0, v.z});
}
