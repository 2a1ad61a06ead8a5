#pragma once
// Rendering tests draw small scenes offscreen with the real GL renderer and look at the picture the
// way a person would: which colour is where, not exact pixels. They need a display (CTest runs them
// under xvfb-run with Mesa's software GL); one hidden window's context serves the whole run.
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/present/PresentFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/Window.h"

namespace render_test {

// The shared context and renderer, made before the first test and gone after the last.
class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static platform::Window* Window();
    static platform::gl::GlRenderer* Renderer();
    static bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // x, y in pixels from the bottom left, like screen positions.
    platform::Vec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
    platform::Vec3 At(platform::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

class RenderTest : public PresentTest {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        PresentTest::SetUp();
        if (!GlEnvironment::HasDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
        ASSERT_NE(GlEnvironment::Renderer(), nullptr) << "no OpenGL 3.3 context";
        platform::Screen::SetSize(kWidth, kHeight);
        target = std::make_unique<platform::gl::OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target->Ok());
    }
    void TearDown() override {
        target.reset();
        PresentTest::TearDown();
    }

    // One frame stepped, then drawn and read back.
    Picture Render() {
        Frames(1);
        target->Bind();
        GlEnvironment::Renderer()->RenderFrame(engine, kWidth, kHeight);
        Picture p{kWidth, kHeight, {}};
        platform::gl::ReadPixels(kWidth, kHeight, p.rgba);
        platform::gl::OffscreenTarget::BindWindow();
        return p;
    }

    platform::Camera& MakeCamera(platform::Vec3 position, platform::Vec3 euler,
                                 platform::Color background = {0, 0, 0, 1}) {
        auto& o = Make("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(platform::Euler(euler));
        auto& camera = o.AddComponent<platform::Camera>();
        camera.SetMain(true);
        camera.SetBackgroundColor(background);
        return camera;
    }

    platform::MeshRenderer& MakeMesh(const char* mesh, platform::Vec3 position, platform::Vec3 scale,
                                     platform::Color color) {
        auto& o = Make(mesh);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto& r = o.AddComponent<platform::MeshRenderer>();
        r.SetMesh(mesh);
        r.SetTint(color);
        return r;
    }

    std::unique_ptr<platform::gl::OffscreenTarget> target;
};

}  // namespace render_test
