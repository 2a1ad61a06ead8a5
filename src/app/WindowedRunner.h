#pragma once
// Playing in a window: the SDL window and GL renderer around a session, real frame time capped at
// the target frame rate, the window's close button and Ctrl-C ending the run the way a phone ends
// an app (the session's End() saves), and --screenshot writing the last frame.
#include <atomic>
#include <functional>

#include "app/App.h"

namespace platform {
class Window;
}

namespace app {

class RunReport;
namespace devpanel {
class DevPanel;
}

struct WindowedHooks {
    // After each frame is drawn, before it is shown (tests push window events from here).
    std::function<void(platform::Window&, long frame)> afterFrame;
    // With the window, its input and its sound ready, before the first frame.
    std::function<void(platform::Window&)> ready;
    // Measures every frame's simulation (the step without its drawing) when set.
    RunReport* report = nullptr;
    // Before each frame is stepped (the autoplay bot plays from here).
    std::function<void()> beforeStep;
    // With the developer panel made (closed), before the first frame (tests drive it from here).
    std::function<void(devpanel::DevPanel&)> devPanelReady;
};

// F12 opens and closes the developer panel over the game (src/app/devpanel); while it holds the
// game paused, frames show the game as it stands without stepping it.
//
// Runs a started session in a window until it is closed, `stopRequested` turns true, the game
// quits or the frame or time limit of the options is reached. Returns the exit code.
int RunWindowed(Session& session, const Options& options, const std::atomic<bool>& stopRequested,
                const WindowedHooks& hooks = {});

}  // namespace app
