#pragma once
// The stick the player steers with, as one deflection vector of length at most 1 (0 when let go).
// Three things may deflect it; the game reads the result and never cares which:
//   - an external steer (the autoplay bot, tests), while one is set;
//   - the on-screen joystick, while a finger holds it;
//   - the keyboard: arrows or WASD, on desktop.
#include "platform/math/Math.h"

namespace platform {

class JoystickState {
public:
    static Vec2 Deflection();

    // The on-screen joystick reports here each frame (held false: no finger on it).
    static void SetTouchDeflection(Vec2 deflection, bool held);
    static bool TouchHeld() { return _touchHeld; }
    static Vec2 KeyboardDeflection();

    static void SetExternal(Vec2 deflection);
    static void ClearExternal() { _hasExternal = false; }
    static bool HasExternal() { return _hasExternal; }

    static void Reset();

    // Longer vectors are cut to length 1, NaNs to zero.
    static Vec2 Limit(Vec2 v);

private:
    static inline Vec2 _touch{0, 0};
    static inline bool _touchHeld = false;
    static inline Vec2 _external{0, 0};
    static inline bool _hasExternal = false;
};

}  // namespace platform
