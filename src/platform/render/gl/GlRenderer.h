#pragma once
// The OpenGL 3.3 renderer: a small forward renderer that draws what the loaded scenes hold.
//
// A frame: the shadow map (the sun's view of every shadow-casting mesh: those that stood still for a
// while are kept in a map of their own, drawn again only where one of them moved, went or joined,
// moved along with the sun's view as the camera follows and drawn again whole only when that view
// turns or grows, and the movers are drawn over a copy of it), the meshes (instanced by
// mesh kind, opaque ones first, then transparent ones back to front), particles, trails, world
// labels, and last the overlay canvases by sorting order with the floating joystick on top.
//
// The camera is the main camera (Camera::Main), which the CameraBrain moves to the live virtual
// camera's shot. A scene without one is looked at from the genre's three-quarter view above, framing
// everything drawn. The world is left-handed (+x right, +y up, +z forward): the projection keeps
// +x on the right of the picture, so nothing is mirrored.
//
// It needs a current GL context (the Window's, or any other 3.3 core context) and only reads the
// scene. Particles are drawn from their systems' play state; the renderer keeps, for its own
// drawing, when it first saw each burst.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FrameRenderer.h"

namespace platform::gl {

class GlRenderer final : public FrameRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build or the fonts are missing; Error() says which.
    bool Ok() const;
    const std::string& Error() const;

    void RenderFrame(const Engine& engine, int width, int height) override;

    struct Stats {
        int meshes = 0;
        int drawCalls = 0;
        int triangles = 0;  // in every pass, the shadow map's too
        int particles = 0;
        int labels = 0;
        int overlayQuads = 0;
        int shadowMovers = 0;               // casters drawn over the kept shadow map this frame
        bool shadowMapKeptRedrawn = false;  // the kept map of what stands still was drawn again
        bool shadowMapKeptMoved = false;    // it was moved with the sun's view, not drawn again
    };
    const Stats& LastFrame() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// An offscreen colour and depth target (tests, benchmarks, screenshots of any size).
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool Ok() const { return _ok; }
    void Bind() const;
    static void BindWindow();
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    int _width, _height;
    bool _ok = false;
};

// The pixels of the bound framebuffer, RGBA, rows from the top of the picture.
void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
// Writes RGBA pixels (rows from the top) as a PNG; false (with a log line) when it cannot.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace platform::gl
