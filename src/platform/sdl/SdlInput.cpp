#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Selectable.h"

namespace platform {

namespace {

// The keys the game reads, by their place on the keyboard, so WASD sits under the left hand on any
// layout.
std::optional<KeyCode> KeyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_F1:
            return KeyCode::F1;
        default:
            return std::nullopt;
    }
}

// SDL's fingers are in [0,1] of the window, y down; ours are screen pixels, y up.
Vec2 TouchPosition(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.f - y) * static_cast<float>(Screen::Height())};
}

// The text field the player is typing into, if any.
InputField* FocusedField() {
    const Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    std::vector<InputField*> fields;
    engine->FindAll(fields, false);
    for (InputField* f : fields)
        if (f->IsFocused() && f->IsInteractable()) return f;
    return nullptr;
}

// Drops the last character (not just its last byte) of UTF-8 text.
std::string WithoutLastCharacter(std::string text) {
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    text.resize(end > 0 ? end - 1 : 0);
    return text;
}

// Keys that edit the focused field. True when the key was for the field.
bool EditField(InputField& field, const SDL_KeyboardEvent& k) {
    switch (k.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
            if (!field.Text().empty()) field.SetText(WithoutLastCharacter(field.Text()));
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE:
            field.EndEdit();
            return true;
        default:
            return true;  // typed, not steering: the characters come as text input
    }
}

}  // namespace

int SdlInput::FingerFor(int64_t touchId, int64_t sdlFingerId, bool create) {
    for (const Finger& f : _fingers)
        if (f.touchId == touchId && f.sdlFingerId == sdlFingerId) return f.id;
    if (!create) return -1;
    const int id = _nextFingerId++;
    _fingers.push_back({touchId, sdlFingerId, id});
    return id;
}

void SdlInput::ForgetFinger(int id) {
    std::erase_if(_fingers, [id](const Finger& f) { return f.id == id; });
}

Vec2 SdlInput::MousePosition(uint32_t windowId, int x, int y) const {
    // Mouse coordinates are in the window's units, which on a high-density display are not the
    // screen's pixels; without a window (tests) they are taken as pixels.
    float sx = 1, sy = 1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w > 0 && h > 0) {
                sx = static_cast<float>(Screen::Width()) / static_cast<float>(w);
                sy = static_cast<float>(Screen::Height()) / static_cast<float>(h);
            }
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy};
}

void SdlInput::Key(KeyCode key, bool down) {
    _keysDown[static_cast<size_t>(key)] = down;
    if (down) {
        Input::KeyDown(key);
    } else {
        Input::KeyUp(key);
    }
}

void SdlInput::ReleaseAll() {
    for (const Finger& f : _fingers) Input::TouchCancel(f.id);
    _fingers.clear();
    if (_mouseDown) Input::TouchCancel(kMouseFingerId);
    _mouseDown = false;
    for (size_t k = 0; k < _keysDown.size(); ++k)
        if (_keysDown[k]) Key(static_cast<KeyCode>(k), false);
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& t = event.tfinger;
            if (t.touchId == SDL_MOUSE_TOUCHID) return false;  // the mouse, already seen as the mouse
            const Vec2 at = TouchPosition(t.x, t.y);
            if (event.type == SDL_FINGERDOWN) {
                // A second down of a finger that is still held (a lost up) moves it rather than
                // starting another touch.
                const int id = FingerFor(t.touchId, t.fingerId, true);
                Input::TouchDown(id, at);
                return true;
            }
            const int id = FingerFor(t.touchId, t.fingerId, false);
            if (id < 0) return false;  // went down before we listened, or while unfocused
            if (event.type == SDL_FINGERMOTION) {
                Input::TouchMove(id, at);
            } else {
                Input::TouchUp(id, at);
                ForgetFinger(id);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
            _mouseAt = MousePosition(b.windowID, b.x, b.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                _mouseDown = true;
                Input::TouchDown(kMouseFingerId, _mouseAt);
                return true;
            }
            if (!_mouseDown) return false;
            _mouseDown = false;
            Input::TouchUp(kMouseFingerId, _mouseAt);
            return true;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID || !_mouseDown) return false;
            _mouseAt = MousePosition(m.windowID, m.x, m.y);
            if (!(m.state & SDL_BUTTON_LMASK)) {
                // The button went up where we did not see it (outside the window): the press ends
                // here rather than steering on.
                _mouseDown = false;
                Input::TouchUp(kMouseFingerId, _mouseAt);
                return true;
            }
            Input::TouchMove(kMouseFingerId, _mouseAt);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_KeyboardEvent& k = event.key;
            const bool down = event.type == SDL_KEYDOWN;
            // While a text field has the focus, keys type (repeats too) and neither steer nor mute;
            // a key let go still goes up, so one held before the field took the focus is released.
            // F1 types nothing, and closing the debug menu must work while its time field is focused.
            if (down && k.keysym.scancode != SDL_SCANCODE_F1) {
                if (InputField* field = FocusedField()) return EditField(*field, k);
            }
            if (down && k.repeat) return false;
            if (k.keysym.sym == SDLK_m) {
                if (down && _toggleMute) _toggleMute();
                return true;
            }
            const std::optional<KeyCode> key = KeyFor(k.keysym.scancode);
            if (!key || (!down && !_keysDown[static_cast<size_t>(*key)])) return false;
            Key(*key, down);
            return true;
        }
        case SDL_TEXTINPUT: {
            InputField* field = FocusedField();
            if (!field) return false;
            field->SetText(field->Text() + event.text.text);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace platform
