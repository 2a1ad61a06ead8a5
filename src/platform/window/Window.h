#pragma once
// The desktop window: an SDL window with an OpenGL 3.3 core context, and its event pump.
//
// The pump hands every event to the registered handlers (the input adapter, the mixer, tests) and
// itself looks after only what belongs to the window: a close request, focus and minimising (the
// game is paused like a phone app sent to the background), resizing (Screen follows the drawable
// size in pixels, so high-DPI screens get their full resolution) and F11 for fullscreen.
//
// Only platform code includes this header's SDL types; game code never sees the window.
#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Window {
public:
    struct Options {
        std::string title = "Shield Station";
        int width = 540;  // portrait, like the phone the game is made for
        int height = 960;
        bool vsync = true;
        bool hidden = false;  // offscreen use (tests, benchmarks): no window on the desktop
        // At most this many pixels on a side, below the GL driver's own limit (0: the driver's).
        int maxDrawableSide = 0;
    };

    // Makes the window and its context current. Fails (Ok() false, Error() says why) without a
    // display or without OpenGL 3.3.
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Ok() const { return _window != nullptr && _context != nullptr; }
    const std::string& Error() const { return _error; }

    using EventHandler = std::function<void(const SDL_Event&)>;
    // Every event the pump reads reaches every handler, in the order they were added.
    void AddEventHandler(EventHandler handler) { _handlers.push_back(std::move(handler)); }
    // Told true when the window is minimised or loses focus, false when it is back.
    void SetPauseHandler(std::function<void(bool)> handler) { _onPause = std::move(handler); }

    // Reads all pending events.
    void PumpEvents();
    bool CloseRequested() const { return _closeRequested; }
    void RequestClose() { _closeRequested = true; }

    void SwapBuffers();
    void ToggleFullscreen();
    bool IsFullscreen() const { return _fullscreen; }

    // The drawable size in pixels (larger than the window size on high-DPI screens), never above
    // MaxDrawableSide(): a window made larger than that (by resizing, fullscreen on a huge screen)
    // is drawn in its lower left part.
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    // The largest side the GL driver draws (its viewport and render buffer limits).
    int MaxDrawableSide() const { return _maxDrawableSide; }

    SDL_Window* Handle() const { return _window; }

private:
    void HandleOwn(const SDL_Event& event);
    void UpdateDrawableSize();
    void FitToDriverLimit(const Options& options);
    void SetPaused(bool paused);

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::string _error;
    std::vector<EventHandler> _handlers;
    std::function<void(bool)> _onPause;
    bool _closeRequested = false;
    bool _fullscreen = false;
    bool _paused = false;
    bool _minimised = false;
    bool _unfocused = false;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    int _maxDrawableSide = 0;
    bool _warnedOversize = false;
    bool _initialisedVideo = false;
};

}  // namespace platform
