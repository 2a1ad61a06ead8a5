#include "platform/window/Window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace platform {

Window::Window(const Options& options) {
    // Ctrl-C and SIGTERM stay with the runner, which saves before it ends.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touch and mouse are told apart by the input adapter; no synthesised mouse clicks from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = std::string("cannot start the video subsystem: ") + SDL_GetError();
        return;
    }
    _initialisedVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        _error = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(_window, _context);
    if (epoxy_gl_version() < 33) {
        _error = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
        return;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise; a frame cap still applies on top.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    FitToDriverLimit(options);
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    log::Info("window {}x{} (drawable {}x{}), {}", width, height, _drawableWidth, _drawableHeight,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

// The driver says how large a picture it can draw only once the context exists, so the window is
// made first and shrunk here when it is too large. Each side is capped on its own; the screen's size
// is no limit (a window may be larger than the screen, as under Xvfb).
void Window::FitToDriverLimit(const Options& options) {
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    int limit = std::min({viewport[0], viewport[1], renderbuffer});
    if (limit <= 0) limit = 4096;  // a driver that does not say: every GL 3.3 one draws this much
    if (options.maxDrawableSide > 0) limit = std::min(limit, options.maxDrawableSide);
    _maxDrawableSide = limit;

    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(_window, &width, &height);
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &drawableHeight);
    // On high-DPI screens a window unit is more than one pixel.
    const double scaleX = width > 0 && drawableWidth > 0 ? static_cast<double>(drawableWidth) / width : 1.0;
    const double scaleY =
        height > 0 && drawableHeight > 0 ? static_cast<double>(drawableHeight) / height : 1.0;
    const int maxWidth = std::max(1, static_cast<int>(limit / scaleX));
    const int maxHeight = std::max(1, static_cast<int>(limit / scaleY));
    SDL_SetWindowMaximumSize(_window, maxWidth, maxHeight);
    if (width > maxWidth || height > maxHeight) {
        log::Warn(
            "the window of {}x{} is larger than the GL driver draws (at most {} pixels on a side): "
            "making it {}x{}",
            width, height, limit, std::min(width, maxWidth), std::min(height, maxHeight));
        SDL_SetWindowSize(_window, std::min(width, maxWidth), std::min(height, maxHeight));
        _warnedOversize = true;
    }
    UpdateDrawableSize();
}

Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_initialisedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleOwn(event);
        // By index: a handler may add another one.
        for (size_t i = 0; i < _handlers.size(); ++i) _handlers[i](event);
    }
}

void Window::HandleOwn(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            _closeRequested = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(_window)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _closeRequested = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateDrawableSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimised = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _minimised = false;
                    SetPaused(_unfocused);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _unfocused = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _unfocused = false;
                    SetPaused(_minimised);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Minimising usually also takes the focus: the game hears one pause and one resume, not two.
void Window::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (_onPause) _onPause(paused);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
}

void Window::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateDrawableSize();
}

void Window::UpdateDrawableSize() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    // Until the driver's limit is known (while the window is made) nothing is drawn.
    if (_maxDrawableSide > 0 && (width > _maxDrawableSide || height > _maxDrawableSide)) {
        if (!_warnedOversize)
            log::Warn("the window's drawable {}x{} is larger than the GL driver draws; drawing {}x{} of it",
                      width, height, std::min(width, _maxDrawableSide), std::min(height, _maxDrawableSide));
        _warnedOversize = true;
        width = std::min(width, _maxDrawableSide);
        height = std::min(height, _maxDrawableSide);
    }
    _drawableWidth = width;
    _drawableHeight = height;
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

}  // namespace platform
