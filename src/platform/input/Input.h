#pragma once
// What the player's fingers and keys do. The platform (the window's event loop, the autoplay bot, a
// test) feeds events at any time; they take effect together at the first read in the next frame,
// so every reader in a frame sees the same touches, and each touch shows Began (and Ended) for one
// frame. A touch that begins and ends before any frame saw it still shows Began first, then Ended
// in the following frame; the same holds for a key pressed and released between two frames.
//
// Touch positions are pixels from the bottom left of the screen (Screen.h).
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    F1,  // opens the testers' debug menu
    Count
};

class Input {
public:
    // ---- Reading ------------------------------------------------------------------------------
    static int TouchCount();
    // index in [0, TouchCount()), in the order the fingers went down.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    // The touch of a finger this frame, or null.
    static const Touch* FindTouch(int fingerId);

    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down since the last frame
    static bool GetKeyUp(KeyCode key);    // went up since the last frame

    // ---- Feeding ------------------------------------------------------------------------------
    static void TouchDown(int fingerId, Vec2 position);
    static void TouchMove(int fingerId, Vec2 position);
    static void TouchUp(int fingerId, Vec2 position);
    static void TouchUp(int fingerId);  // where it last was
    static void TouchCancel(int fingerId);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);

    // Forgets every touch, key and pending event (a new run, a test, the window losing focus).
    static void Reset();
};

}  // namespace platform
