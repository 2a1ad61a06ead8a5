/*
 * Each frame turns the controller's current speed into one roll angle and applies it to all
 * wheels, unless stopped or without a controller.
 */
#include "game/vehicles/WheelSpin.h"

void WheelSpin::Describe(platform::TypeBuilder<WheelSpin>& t) {
    t.Field("allWheels", &WheelSpin::allWheels)
        .Field("carController", &WheelSpin::carController)
        .Field("torqueRotation", &WheelSpin::torqueRotation)
        .Field("_isStopped", &WheelSpin::_isStopped)
        .Operation("ResetValues", &WheelSpin::ResetValues)
        .Operation("RevertValues", &WheelSpin::RevertValues);
}

void WheelSpin::Update() {
    const CharacterControllerDirection* controller = carController.Get();
    if (_isStopped || !controller) return;
    // An intensity of 0.5, a base speed of 8 and a factor of 1 give 4 degrees this frame.
    const float degrees = controller->MoveIntensity() * controller->BaseMoveSpeed() * torqueRotation;
    if (degrees == 0) return;
    const platform::Quat roll = platform::AngleAxis(degrees, {1, 0, 0});
    for (const auto& ref : allWheels) {
        // Multiplying on the right rolls the wheel about its own X axis, on top of the rotation it
        // already has.
        if (platform::Transform* wheel = ref.Get()) wheel->SetLocalRotation(wheel->LocalRotation() * roll);
    }
}
