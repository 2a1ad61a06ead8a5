/*
 * Turns events fed at any moment into touch and key states that hold still for a whole frame. The
 * feeding calls only append to a pending queue; the readers go through Current, which on the first
 * read of a frame ages the old state and then applies the queue in order. A release that arrives
 * in the same frame as its press is carried to the next one. The joystick part picks one
 * deflection from an external value, a held touch or the keys.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/JoystickState.h"

namespace platform {

namespace {

enum class EventKind { Down, Move, Up, Cancel, KeyDown, KeyUp };

struct PendingEvent {
    EventKind kind;
    // A finger and a key can have the same number, so comparisons of ids also have to compare
    // IsKeyEvent.
    int id;  // finger or key
    Vec2 position;
    bool hasPosition;
};

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
    std::vector<Touch> touches;
    std::vector<PendingEvent> pending;
    std::vector<PendingEvent> carried;  // events held back a frame so a Began or a key press is seen
    std::vector<PendingEvent> scratch;
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    uint64_t frame = ~0ull;
    // Only compared, to notice a change of engine, and not dereferenced.
    const Engine* engine = nullptr;
    Touch none;
};

InputState& S() {
    static InputState s;
    return s;
}

// Finds the live touch of a finger. An ended one stays listed for its frame and is skipped, so the
// same finger can start a new touch in that frame.
Touch* Find(std::vector<Touch>& touches, int id) {
    for (Touch& t : touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

bool IsKeyEvent(EventKind k) {
    return k == EventKind::KeyDown || k == EventKind::KeyUp;
}

void Apply(InputState& s, const PendingEvent& e, std::vector<PendingEvent>& carry) {
    // Once an event of a finger (or key) waits for the next frame, the later ones wait behind it.
    for (const PendingEvent& c : carry) {
        // For a key fed Down, Up, Down between two frames, the first frame shows the press and
        // carries the Up, and the second Down queues here. The next frame applies both, showing a
        // release and a new press. Without the queue the second Down would be lost as a repeat.
        if (c.id == e.id && IsKeyEvent(c.kind) == IsKeyEvent(e.kind)) {
            carry.push_back(e);
            return;
        }
    }
    switch (e.kind) {
        case EventKind::Down: {
            if (Touch* t = Find(s.touches, e.id)) {
                // A second Down for a live finger counts as a move. Deltas add up within a frame:
                // from 10 to 13 to 18 gives 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return;
            }
            Touch t;
            t.fingerId = e.id;
            t.position = e.position;
            t.phase = TouchPhase::Began;
            s.touches.push_back(t);
            return;
        }
        case EventKind::Move: {
            Touch* t = Find(s.touches, e.id);
            if (!t) return;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // Began outranks Moved, so a touch that starts and moves in one frame is still seen to
            // begin.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return;
        }
        case EventKind::Up:
        case EventKind::Cancel: {
            Touch* t = Find(s.touches, e.id);
            if (!t) return;
            if (t->phase == TouchPhase::Began) {
                carry.push_back(e);  // it began this frame: let the frame see it begin
                return;
            }
            // A release without a position, and a cancel, leave the touch where it last was.
            if (e.hasPosition) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            t->phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
        }
        case EventKind::KeyDown:
            // Repeated Down events for a held key do not count as new presses.
            if (!s.held[e.id]) s.down[e.id] = true;
            s.held[e.id] = true;
            return;
        case EventKind::KeyUp:
            if (!s.held[e.id]) return;
            if (s.down[e.id]) {
                carry.push_back(e);
                return;
            }
            s.held[e.id] = false;
            s.up[e.id] = true;
            return;
    }
}

// Brings the state to this frame, once per frame.
InputState& Current() {
    InputState& s = S();
    const Engine* engine = Engine::CurrentOrNull();
    const uint64_t frame = Time::FrameCount();
    // Both are compared, since a new engine could show the same frame number as the old one.
    if (s.frame == frame && s.engine == engine) return s;
    if (s.engine != engine && s.engine != nullptr) {
        // A new engine is a new run: what the old one held is gone (pending events stay: they were
        // fed for this one).
        s.touches.clear();
        s.held.fill(false);
        s.carried.clear();
    }
    s.frame = frame;
    s.engine = engine;
    // Touches that ended were visible for the frame just past and go now, before new events can
    // add to the list.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        // Stationary with no delta is the starting point; the Move events applied below raise it
        // to Moved.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    s.down.fill(false);
    s.up.fill(false);
    // Carried events go first because they are older than the pending ones. The copy is needed
    // because Apply refills the carried list during the loop.
    s.scratch.assign(s.carried.begin(), s.carried.end());
    s.carried.clear();
    s.scratch.insert(s.scratch.end(), s.pending.begin(), s.pending.end());
    s.pending.clear();
    for (const PendingEvent& e : s.scratch) Apply(s, e, s.carried);
    return s;
}

void Feed(EventKind kind, int id, Vec2 position, bool hasPosition) {
    // A NaN would spread into later deltas through the subtraction in Apply, so the event is
    // dropped whole.
    if (std::isnan(position.x) || std::isnan(position.y)) return;
    // Uses S and not Current, so feeding does not start a frame: events fed after a frame's first
    // read wait for the next.
    S().pending.push_back({kind, id, position, hasPosition});
}

bool ValidKey(KeyCode key) {
    // A negative value becomes huge as size_t, so one comparison guards both ends of the key
    // arrays.
    return static_cast<size_t>(key) < kKeys;
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(Current().touches.size());
}

const Touch& Input::GetTouch(int index) {
    InputState& s = Current();
    // The stand-by touch has default fields, finger 0 in phase Began, so callers have to check the
    // index to tell it from a real one.
    if (index < 0 || index >= static_cast<int>(s.touches.size())) return s.none;
    return s.touches[index];
}

const std::vector<Touch>& Input::Touches() {
    return Current().touches;
}

const Touch* Input::FindTouch(int fingerId) {
    for (const Touch& t : Current().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && Current().held[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && Current().down[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && Current().up[static_cast<size_t>(key)];
}

void Input::TouchDown(int fingerId, Vec2 position) {
    Feed(EventKind::Down, fingerId, position, true);
}
void Input::TouchMove(int fingerId, Vec2 position) {
    Feed(EventKind::Move, fingerId, position, true);
}
void Input::TouchUp(int fingerId, Vec2 position) {
    Feed(EventKind::Up, fingerId, position, true);
}
void Input::TouchUp(int fingerId) {
    Feed(EventKind::Up, fingerId, {0, 0}, false);
}
void Input::TouchCancel(int fingerId) {
    Feed(EventKind::Cancel, fingerId, {0, 0}, false);
}

void Input::KeyDown(KeyCode key) {
    if (ValidKey(key)) Feed(EventKind::KeyDown, static_cast<int>(key), {0, 0}, false);
}
void Input::KeyUp(KeyCode key) {
    if (ValidKey(key)) Feed(EventKind::KeyUp, static_cast<int>(key), {0, 0}, false);
}

void Input::Reset() {
    InputState& s = S();
    s.touches.clear();
    s.pending.clear();
    s.carried.clear();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    // With no matching frame or engine remembered, the next read rebuilds the state.
    s.frame = ~0ull;
    s.engine = nullptr;
    JoystickState::Reset();
}

// ---- Joystick -----------------------------------------------------------------------------------

Vec2 JoystickState::Limit(Vec2 v) {
    if (std::isnan(v.x) || std::isnan(v.y)) return {0, 0};
    const float len2 = v.x * v.x + v.y * v.y;
    // Scales only vectors longer than 1, keeping their direction: (3, 4) has squared length 25 and
    // becomes (0.6, 0.8).
    if (len2 > 1) return v / std::sqrt(len2);
    return v;
}

// The flags decide, not the values, so an external or held touch deflection of zero still
// overrides the keys.
Vec2 JoystickState::Deflection() {
    if (_hasExternal) return _external;
    if (_touchHeld) return _touch;
    return KeyboardDeflection();
}

void JoystickState::SetTouchDeflection(Vec2 deflection, bool held) {
    _touchHeld = held;
    _touch = held ? Limit(deflection) : Vec2{0, 0};
}

Vec2 JoystickState::KeyboardDeflection() {
    Vec2 v{0, 0};
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) v.x += 1;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) v.x -= 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) v.y += 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) v.y -= 1;
    // Opposite keys have cancelled out by now; a diagonal (1, 1) is cut to about (0.71, 0.71), so
    // it is no faster than a straight direction.
    return Limit(v);
}

void JoystickState::SetExternal(Vec2 deflection) {
    _external = Limit(deflection);
    _hasExternal = true;
}

void JoystickState::Reset() {
    _touch = {0, 0};
    _touchHeld = false;
    _external = {0, 0};
    _hasExternal = false;
}

}  // namespace platform
