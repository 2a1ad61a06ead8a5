#pragma once
// The shared joystick state between whoever reads the stick (JoystickInputBinder) and whoever turns
// it into movement (the officer's input provider, the car's input). One asset per input source, so
// the character never needs to know where its steering comes from.
#include "platform/core/Asset.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

class JoystickInputSO : public platform::Asset {
public:
    static void Describe(platform::TypeBuilder<JoystickInputSO>&) {}

    // x to the right, y up on the screen.
    platform::Vec2 Direction() const { return _direction; }
    void SetDirection(platform::Vec2 direction) { _direction = direction; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    bool HasInput() const { return _direction.x * _direction.x + _direction.y * _direction.y >= 1e-10f; }

    void UpdateInput(platform::Vec2 input) { _direction = input; }

private:
    platform::Vec2 _direction{0, 0};
};
