#pragma once
// What draws a frame of the loaded scenes. The windowed runner holds the GL renderer through this;
// headless runs hold the null renderer (or none), so they never touch GL. A renderer only reads the
// scene: it never changes an object, a component or a clock.
namespace platform {

class Engine;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Draws into the current target, `width` x `height` pixels. The overlay is laid out by Screen,
    // which the window keeps at the same size.
    virtual void RenderFrame(const Engine& engine, int width, int height) = 0;
};

class NullRenderer final : public FrameRenderer {
public:
    void RenderFrame(const Engine&, int, int) override {}
};

}  // namespace platform
