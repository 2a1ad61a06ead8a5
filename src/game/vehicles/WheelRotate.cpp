/*
 * Picks one goal rotation per frame, from the stick or else from the car's heading, and turns each
 * front wheel toward it by a limited step. ResetValues and RevertValues switch this steering off
 * and on through a flag that Update checks first.
 */
#include "game/vehicles/WheelRotate.h"

#include <cfloat>

#include "platform/core/Time.h"

void WheelRotate::Describe(platform::TypeBuilder<WheelRotate>& t) {
    t.Field("_maxDegreesDelta", &WheelRotate::_maxDegreesDelta)
        .Field("_carController", &WheelRotate::_carController)
        .Field("_carMovementInput", &WheelRotate::_carMovementInput)
        .Field("frontWheels", &WheelRotate::frontWheels)
        .Field("_isStopped", &WheelRotate::_isStopped)
        .Operation("ResetValues", &WheelRotate::ResetValues)
        .Operation("RevertValues", &WheelRotate::RevertValues);
}

// Without a controller the heading comes from this component's own transform, so there is a usable
// direction either way.
platform::Quat WheelRotate::CarForwardRotation() const {
    const CharacterControllerDirection* controller = _carController.Get();
    const platform::Transform& car = controller ? controller->GetTransform() : GetTransform();
    return platform::LookRotation(car.Forward());
}

void WheelRotate::Update() {
    if (_isStopped) return;
    const CarMovementInput* input = _carMovementInput.Get();
    platform::Quat goal =
        input ? platform::LookRotation(input->GetDirection3D()) : platform::Quat(1, 0, 0, 0);
    // The goal must have unit length before the dot product below means anything, and a zero
    // length would divide by zero. For unit rotations the dot product is the cosine of half the
    // angle, so 0.999999 accepts goals within about 0.16 degrees of no rotation.
    const float length = glm::length(goal);
    goal = length < FLT_MIN ? platform::Quat(1, 0, 0, 0) : goal / length;
    // No stick gives no turn at all: the wheels go back along the car. A stick held exactly along
    // world +Z reads the same way, so it too lines the wheels up with the car.
    if (glm::dot(goal, platform::Quat(1, 0, 0, 0)) > 0.999999f) goal = CarForwardRotation();
    // Scaling by the frame time makes the limit one per second: at 60 degrees and a frame of 0.02
    // s a wheel turns at most 1.2 degrees.
    const float step = _maxDegreesDelta * platform::Time::DeltaTime();
    for (const auto& ref : frontWheels) {
        if (platform::Transform* wheel = ref.Get())
            wheel->SetRotation(platform::RotateTowards(wheel->Rotation(), goal, step));
    }
}

void WheelRotate::ResetValues() {
    _isStopped = true;
    // The wheels snap straight at once, without the step limit, and the flag keeps Update from
    // turning them away again.
    const platform::Quat straight = CarForwardRotation();
    for (const auto& ref : frontWheels) {
        if (platform::Transform* wheel = ref.Get()) wheel->SetRotation(straight);
    }
}

void WheelRotate::RevertValues() {
    _isStopped = false;
}
