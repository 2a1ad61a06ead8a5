#include "app/WindowedRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/RunReport.h"
#include "app/devpanel/DevPanel.h"
#include "game/foundation/PlayerSettings.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/window/Window.h"

namespace app {

int RunWindowed(Session& session, const Options& options, const std::atomic<bool>& stopRequested,
                const WindowedHooks& hooks) {
    platform::Engine& engine = session.Engine();
    platform::Window::Options windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    platform::Window window(windowOptions);
    if (!window.Ok()) {
        platform::log::Error("{} (use --headless to play without a window)", window.Error());
        session.End();
        return 1;
    }
    platform::gl::GlRenderer renderer;
    if (!renderer.Ok()) {
        session.End();
        return 1;
    }
    // Minimised or in the background, the game is paused like a phone app; back in front, resumed.
    window.SetPauseHandler([&engine](bool paused) { engine.SendApplicationPause(paused); });
    // Drawing is the last phase of the engine's frame, after destroys and scene loads took effect.
    // Its time is taken apart, so the report measures the simulation alone.
    double renderSeconds = 0;
    const int renderHook = engine.AddFrameHook(platform::FramePhase::Render, [&] {
        const auto started = std::chrono::steady_clock::now();
        renderer.RenderFrame(engine, window.DrawableWidth(), window.DrawableHeight());
        renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    // Fingers, the mouse and the keys feed the game's input and joystick; M mutes the sound. The
    // developer panel sees them first and keeps F12 and what lands on it. It goes before the window.
    platform::SdlInput input;
    input.SetMuteToggle([&engine] { engine.GetSystem<PlayerSettings>().ToggleMute(); });
    devpanel::DevPanel panel(window, engine);
    window.AddEventHandler([&input, &panel](const SDL_Event& event) {
        if (!panel.HandleEvent(event)) input.HandleEvent(event);
    });
    // The clips are assets, loaded by now; without an audio device the game stays silent.
    platform::InstallSdlMixer();
    // The light tap of a pickup, through a rumbling controller or haptic device if one is plugged in.
    platform::SdlHaptics haptics;
    if (hooks.ready) hooks.ready(window);
    if (hooks.devPanelReady) hooks.devPanelReady(panel);

    using Clock = std::chrono::steady_clock;
    const long frameLimit = options.frames.value_or(-1);
    // --seconds is game time, as in a headless run: a frame slower than the engine's longest step
    // advances the game less than the real time it took, so the run then lasts longer than S.
    const double timeLimit = options.seconds.value_or(-1);
    const double startGameTime = platform::Time::GameTimeDouble();
    // A whisker below the limit, so that steps which add up to it exactly end the run, as the
    // headless runner's count of frames does.
    const auto gameTimeLeft = [&] {
        return timeLimit < 0 || platform::Time::GameTimeDouble() - startGameTime < timeLimit - 1e-9;
    };
    long frame = 0;
    auto last = Clock::now();
    while (!stopRequested && !engine.QuitRequested() && (frameLimit < 0 || frame < frameLimit) &&
           gameTimeLeft()) {
        window.PumpEvents();
        if (window.CloseRequested()) break;
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        renderSeconds = 0;
        if (panel.TakeStep()) {
            if (hooks.beforeStep) hooks.beforeStep();
            if (hooks.report) hooks.report->BeginFrame();
            engine.Step(dt);
            if (hooks.report) hooks.report->EndFrame(renderSeconds);
            if (frame == 0)
                platform::log::Info(
                    "first frame {:.0f} ms after start",
                    std::chrono::duration<double, std::milli>(Clock::now() - options.startedAt).count());
        } else {
            // Held by the developer panel: the game as it stands, drawn again.
            renderer.RenderFrame(engine, window.DrawableWidth(), window.DrawableHeight());
        }
        panel.Draw();
        if (hooks.afterFrame) hooks.afterFrame(window, frame);
        // Software GL draws most of the frame here, when the picture is handed to the window.
        const auto presentStarted = Clock::now();
        window.SwapBuffers();
        if (hooks.report)
            hooks.report->AddWindowFrame(renderSeconds,
                                         std::chrono::duration<double>(Clock::now() - presentStarted).count(),
                                         frame == 0 ? -1.0 : dt);
        ++frame;
        // Vsync paces most displays; the target frame rate caps the rest (and faster screens).
        const auto budget = std::chrono::duration<double>(1.0 / std::max(1, engine.TargetFrameRate()));
        std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(budget));
    }
    if (stopRequested) platform::log::Info("stop requested: saving and ending");
    if (window.CloseRequested()) platform::log::Info("window closed: saving and ending");
    // The session's last steps (saving on the way out) draw nothing: the window is about to go.
    engine.RemoveFrameHook(renderHook);

    int code = 0;
    if (!options.screenshot.empty()) {
        // The scene has not changed since the last frame: drawn once more, it is that frame (with the
        // developer panel when it is open).
        renderer.RenderFrame(engine, window.DrawableWidth(), window.DrawableHeight());
        panel.Draw();
        std::vector<uint8_t> pixels;
        platform::gl::ReadPixels(window.DrawableWidth(), window.DrawableHeight(), pixels);
        if (!platform::gl::WritePng(options.screenshot, window.DrawableWidth(), window.DrawableHeight(),
                                    pixels))
            code = 1;
    }
    platform::log::Info("ending after {} frames ({:.2f} s of game time)", frame, platform::Time::GameTime());
    const int status = session.Finish();
    // Sounds stop before the window takes SDL down.
    platform::Audio::SetMixer(nullptr);
    return status != 0 ? status : code;
}

}  // namespace app
