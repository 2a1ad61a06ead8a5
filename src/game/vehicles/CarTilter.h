#pragma once
// Leans the police car's body into turns while someone drives: the stick's angle from the body's
// forward, limited by a curve of the stick's deflection, smoothed a tenth of the way per frame round
// the short side of the circle, becomes the body's roll.
#include "game/movement/JoystickInputSO.h"
#include "game/vehicles/IResetable.h"
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/reflect/TypeRegistry.h"

class Car;

class CarTilter : public platform::Behaviour, public IResetable {
public:
    static void Describe(platform::TypeBuilder<CarTilter>& t);

    // The stick on the ground plane, (x, 0, y).
    platform::Vec3 InputDirection() const;

    void Activate() { _active = true; }
    void Deactivate() { _active = false; }
    bool IsActive() const { return _active; }
    float LerpedAngle() const { return _lerpedAngle; }

    void ResetValues() override;
    void RevertValues() override;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    static constexpr float kSmoothing = 0.1f;

private:
    platform::Ref<Car> car;
    platform::Ref<platform::Transform> _tiltTarget;
    platform::AnimationCurve _tiltCurve = platform::AnimationCurve::Linear(0, 0, 1, 10);
    platform::Ref<JoystickInputSO> _joystick;
    bool _active = false;
    float _lerpedAngle = 0;

    // The car whose events we listen to, so the listeners come off the same one.
    platform::Ref<Car> _listenedCar;
};
