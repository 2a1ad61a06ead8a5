#pragma once
// What the window's SDL events mean to the game: fingers, the mouse and the keys become Input's
// touches and keys, which the floating joystick and the keyboard turn into the one deflection the game
// steers by (JoystickState). The window's event pump hands every event to HandleEvent; events that
// are not input are left alone.
//
//   - Fingers: each SDL finger gets a small id of its own for as long as it touches (ids are never
//     reused, so a lifted finger and a new one are never confused); positions are SDL's normalised
//     window coordinates times the screen size, with y flipped (ours are from the bottom left).
//   - The mouse is one more finger (id kMouseFingerId) while the left button is held. The mouse
//     events SDL makes up from touches, and the touches it makes up from the mouse, are dropped, so
//     one press is never counted twice.
//   - Keys: WASD by their place on the keyboard (ZQSD on a French one), the arrows, Space, Return,
//     Escape, Backspace, Tab and F1 (the debug menu); key repeats are dropped. M toggles the sound
//     (SetMuteToggle).
//   - While a text field has the focus, typing goes into it (SDL's text input), Backspace deletes a
//     character, Return or Escape ends the edit; keys then neither steer nor mute (F1 still reaches
//     the game, so the debug menu closes while its field is focused).
//   - When the window loses focus, everything held is let go: the keys go up and the touches are
//     cancelled, so nothing keeps walking the officer while the player is elsewhere.
//
// SDL stays out of this header: the game includes it without seeing SDL.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Math.h"

union SDL_Event;

namespace platform {

class SdlInput {
public:
    static constexpr int kMouseFingerId = 0;

    // Returns whether the event was input that reached the game.
    bool HandleEvent(const SDL_Event& event);

    // What the M key does (nothing until set); the application points it at the mixer's mute.
    void SetMuteToggle(std::function<void()> toggle) { _toggleMute = std::move(toggle); }

    // Lets go of every finger, the mouse and every key this adapter pressed.
    void ReleaseAll();

    // Fingers (mouse included) this adapter holds down.
    int HeldFingers() const { return static_cast<int>(_fingers.size()) + (_mouseDown ? 1 : 0); }

private:
    struct Finger {
        int64_t touchId;
        int64_t sdlFingerId;
        int id;
    };

    int FingerFor(int64_t touchId, int64_t sdlFingerId, bool create);
    void ForgetFinger(int id);
    Vec2 MousePosition(uint32_t windowId, int x, int y) const;
    void Key(KeyCode key, bool down);

    std::vector<Finger> _fingers;
    int _nextFingerId = kMouseFingerId + 1;
    bool _mouseDown = false;
    Vec2 _mouseAt{0, 0};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> _keysDown{};
    std::function<void()> _toggleMute;
};

}  // namespace platform
