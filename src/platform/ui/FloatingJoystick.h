#pragma once
// The on-screen stick: it appears where a finger goes down (anywhere but on a control) and deflects
// towards where the finger is, up to handleRange canvas units away; letting go centres it. Below the
// dead zone the deflection reads as zero, so a resting thumb does not creep. It reports to
// JoystickState, which also takes the keyboard and the autoplay bot; Direction() is what they add
// up to.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class FloatingJoystick : public Behaviour {
public:
    // Before every other Update, so movement in the same frame sees the new deflection.
    static constexpr int kPriority = -1000;
    int StartupPriority() const override { return kPriority; }

    Vec2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }

    bool IsHeld() const { return _finger >= 0; }
    // Screen pixels: where the finger went down, and where the handle is drawn.
    Vec2 Origin() const { return _origin; }
    Vec2 HandlePosition() const;
    // The touch deflection alone (zero when not held).
    Vec2 TouchDeflection() const { return _deflection; }

    float HandleRange() const { return _handleRange; }
    void SetHandleRange(float range) { _handleRange = range > 0 ? range : 1; }
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float zone) { _deadZone = Clamp01(zone); }

    // handleRange in screen pixels, at the scale of the canvas above the joystick.
    float PixelRange() const;

    void Update() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<FloatingJoystick>& t);

private:
    void Release();

    float _handleRange = 120;
    float _deadZone = 0.1f;

    int _finger = -1;
    Vec2 _origin{0, 0};
    Vec2 _deflection{0, 0};
};

}  // namespace platform
