#include "game/vehicles/CarTilter.h"

#include <cmath>

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Car.h"

void CarTilter::Describe(platform::TypeBuilder<CarTilter>& t) {
    t.Field("car", &CarTilter::car)
        .Field("_tiltTarget", &CarTilter::_tiltTarget)
        .Field("_tiltCurve", &CarTilter::_tiltCurve)
        .Field("_joystick", &CarTilter::_joystick)
        .Field("_active", &CarTilter::_active)
        .Field("_lerpedAngle", &CarTilter::_lerpedAngle)
        .Operation("Activate", &CarTilter::Activate)
        .Operation("Deactivate", &CarTilter::Deactivate)
        .Operation("ResetValues", &CarTilter::ResetValues)
        .Operation("RevertValues", &CarTilter::RevertValues);
}

platform::Vec3 CarTilter::InputDirection() const {
    const JoystickInputSO* joystick = _joystick.Get();
    const platform::Vec2 d = joystick ? joystick->Direction() : platform::Vec2(0);
    return {d.x, 0, d.y};
}

void CarTilter::Start() {
    Car* c = car.Get();
    if (!c) {
        KelvoLogger::Warning("The car's tilter knows no car to lean with.", &GetSceneObject());
        return;
    }
    c->OnDriverEnter.AddListener(this, &CarTilter::Activate);
    c->OnDriverExit.AddListener(this, &CarTilter::Deactivate);
    _listenedCar.Reset(c);
}

void CarTilter::OnDestroy() {
    if (Car* c = _listenedCar.Get()) {
        c->OnDriverEnter.RemoveListener(this, &CarTilter::Activate);
        c->OnDriverExit.RemoveListener(this, &CarTilter::Deactivate);
    }
    _listenedCar.Reset();
}

void CarTilter::Update() {
    platform::Transform* body = _tiltTarget.Get();
    if (!_active || !body) return;
    const platform::Vec3 forward = body->Forward();
    const platform::Vec3 s = InputDirection();
    const float maxLean = _tiltCurve.Evaluate(glm::length(s));

    // The signed angle from the body's forward to the stick about world up; none without a stick.
    const float lengths = glm::length(forward) * glm::length(s);
    float angle = 0;
    if (lengths >= 1e-15f) {
        const float cosine = platform::Clamp(glm::dot(forward, s) / lengths, -1.0f, 1.0f);
        angle = std::acos(cosine) * platform::kRad2Deg;
    }
    if (glm::dot(platform::Vec3(0, 1, 0), glm::cross(forward, s)) < 0) angle = -angle;

    // Limited by the curve; a negative limit leaves only the limit itself.
    float goal = angle;
    if (goal < -maxLean) goal = -maxLean;
    if (goal > maxLean) goal = maxLean;

    // The short way round: a lean flipping from one side to the other never swings through 180.
    float delta = platform::Repeat(goal - _lerpedAngle, 360.0f);
    if (delta > 180) delta -= 360;
    _lerpedAngle += delta * kSmoothing;

    platform::Vec3 euler = body->LocalEulerAngles();
    euler.z = _lerpedAngle;
    body->SetLocalEulerAngles(euler);
}

void CarTilter::ResetValues() {
    _active = false;
    // Upright at once; the smoothed angle is kept, so a revert leans on from where it was.
    if (platform::Transform* body = _tiltTarget.Get()) {
        platform::Vec3 euler = body->LocalEulerAngles();
        euler.z = 0;
        body->SetLocalEulerAngles(euler);
    }
}

void CarTilter::RevertValues() {
    _active = true;
}
