#pragma once
// The developer's live panel, opened and closed with F12 in the window: a Dear ImGui panel over
// the game with
//   - the clock: pause, one frame at a time, the time scale;
//   - the scene objects of the loaded scenes (the active scene and the one kept across loads) as a tree;
//     the selected object's active flag, its local pose, and each component's enabled flag and
//     reflected fields, edited live (numbers, flags, text, vectors, colours; references by name);
//   - the object pools with their sizes;
//   - the save document as it stands in memory, with the save manager's dirty flag.
//
// Everything it reads and writes goes through the reflection the data files use (FieldEditing.h).
// Closed, it costs nothing: no ImGui context exists until it is first opened, and a frame while closed
// draws nothing and allocates nothing. While it has the mouse or the keyboard (a pointer over the
// panel, a text field being typed in), the game does not get them.
//
// Neither ImGui nor SDL is named in this header: the runner includes it without either.
#include <memory>
#include <string>

union SDL_Event;

namespace platform {
class Engine;
class Object;
class SceneObject;
class Window;
}  // namespace platform

namespace app::devpanel {

class DevPanel {
public:
    DevPanel(platform::Window& window, platform::Engine& engine);
    ~DevPanel();
    DevPanel(const DevPanel&) = delete;
    DevPanel& operator=(const DevPanel&) = delete;

    // Every window event, before the game sees it. True when the panel took it (F12, or input
    // over the open panel): the game must not get it then.
    bool HandleEvent(const SDL_Event& event);

    bool IsOpen() const { return _open; }
    void SetOpen(bool open);

    // The clock. Paused, the game is not stepped; StepOneFrame lets exactly one frame through.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    void StepOneFrame() { _stepsPending = 1; }
    // Asked once per window frame by the runner: whether the game steps in this one.
    bool TakeStep();
    // Sets the game's time scale; a negative, infinite or NaN scale is refused (false).
    static bool SetTimeScale(float scale);

    // The object whose components the panel shows (null: none).
    void Select(platform::SceneObject* object);
    platform::SceneObject* Selected() const;

    // Draws the panel over what the window holds now; nothing at all while closed.
    void Draw();
    // Frames drawn with the panel open (tests, and to tell it ran).
    long FramesDrawn() const { return _framesDrawn; }

private:
    struct State;  // the ImGui side, made on first open

    bool EnsureContext();

    platform::Window& _window;
    platform::Engine& _engine;
    std::unique_ptr<State> _state;
    bool _open = false;
    bool _paused = false;
    int _stepsPending = 0;
    long _framesDrawn = 0;
    bool _failed = false;  // the ImGui backends could not start: the panel stays closed
};

}  // namespace app::devpanel
