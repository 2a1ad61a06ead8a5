#pragma once
// How hard a character is moving, for whoever reacts to it (stack sway, animation) without knowing
// which controller moves it.

class IMovingObject {
public:
    virtual ~IMovingObject() = default;
    // 0 when still, 1 at full joystick deflection.
    virtual float MoveIntensity() const = 0;
};
