// The gameplay scene in a real (virtual) window: a held W key walks the officer, and the picture
// shows him in the middle of the screen with the money counter at the top; a mouse drag shows the
// floating joystick where the press began and walks him the way it is dragged.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/App.h"
#include "app/WindowedRunner.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

using platform::Vec3;

class GameplayWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 270, kHeight = 480;  // a small phone, portrait
    testsupport::TempDir dataDir;
    std::atomic<bool> stop{false};

    // The runner makes and ends a window and context of its own; the rendering tests that run
    // after these draw with the shared context, which is made current again.
    SDL_Window* sharedWindow = nullptr;
    SDL_GLContext sharedContext = nullptr;

    void SetUp() override {
        if (!render_test::GlEnvironment::HasDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
        sharedWindow = SDL_GL_GetCurrentWindow();
        sharedContext = SDL_GL_GetCurrentContext();
        platform::Input::Reset();
        platform::JoystickState::Reset();
    }
    void TearDown() override {
        if (sharedWindow && sharedContext) SDL_GL_MakeCurrent(sharedWindow, sharedContext);
        platform::Input::Reset();
        platform::JoystickState::Reset();
        platform::ClearDataDirectoryOverride();
    }
    app::Options MakeOptions() const {
        app::Options o;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        o.frames = 900;  // a safety net: the test ends the run long before
        o.windowWidth = kWidth;
        o.windowHeight = kHeight;
        return o;
    }
    static void PushKey(platform::Window& window, bool down, SDL_Scancode code, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window.Handle());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    static void PushMouse(platform::Window& window, Uint32 type, int x, int yFromBottom) {
        SDL_Event e{};
        e.type = type;
        const int y = kHeight - 1 - yFromBottom;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window.Handle());
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window.Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
};

// How white a small square of the picture is (its darkest channel, averaged).
float Whiteness(const render_test::Picture& p, int cx, int cy) {
    float sum = 0;
    int n = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x, ++n) {
            const Vec3 c = p.At(x, y);
            sum += std::min({c.r, c.g, c.b});
        }
    return sum / n;
}

bool PoliceBlue(Vec3 c) {
    return c.b > 0.45f && c.b > c.r + 0.25f && c.b > c.g + 0.15f;
}
bool Gold(Vec3 c) {
    return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f;
}

TEST_F(GameplayWindowTest, HoldingWWalksTheOfficerAndThePictureShowsHimAndTheHud) {
    app::Options options = MakeOptions();
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    platform::SceneObject* officer = nullptr;
    Vec3 before{0}, after{0};
    long pressedAt = -1;
    render_test::Picture picture{kWidth, kHeight, {}};
    platform::Vec3 seen{-1, -1, -1};  // where the camera shows his middle when the picture is taken
    app::WindowedHooks hooks;
    hooks.afterFrame = [&](platform::Window& w, long frame) {
        if (!officer) {
            officer = session.Engine().FindObject("Officer");
            if (!officer) return;
            // Once he stands in the station (a few frames for the picture to settle), look, then walk.
            pressedAt = frame + 10;
        }
        if (frame == pressedAt) {
            platform::gl::ReadPixels(kWidth, kHeight, picture.rgba);
            before = officer->GetTransform().Position();
            if (const platform::Camera* camera = platform::Camera::Main())
                seen = camera->WorldToScreenPoint(before + platform::Vec3{0, 1, 0});
            PushKey(w, true, SDL_SCANCODE_W, SDLK_w);
        }
        if (frame == pressedAt + 30) PushKey(w, false, SDL_SCANCODE_W, SDLK_w);
        if (frame == pressedAt + 40) {
            after = officer->GetTransform().Position();
            stop = true;
        }
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    ASSERT_TRUE(officer) << "the gameplay scene was reached";
    ASSERT_GE(pressedAt, 0);

    EXPECT_GT(after.z - before.z, 0.5f) << "W walks him away from the camera";
    EXPECT_NEAR(after.x, before.x, 0.1f);

    ASSERT_EQ(picture.rgba.size(), size_t(kWidth) * kHeight * 4);
    // Not blank: many different colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < picture.rgba.size(); i += 4 * 7)
        colours.insert(picture.rgba[i] >> 3 << 10 | picture.rgba[i + 1] >> 3 << 5 | picture.rgba[i + 2] >> 3);
    EXPECT_GT(colours.size(), 20u);
    // The officer's uniform where the camera shows him, and that well inside the picture: the station's
    // shot keeps him in view, though not always in the middle.
    ASSERT_GT(seen.z, 0);
    EXPECT_TRUE(seen.x > kWidth * 0.1f && seen.x < kWidth * 0.9f && seen.y > kHeight * 0.05f &&
                seen.y < kHeight * 0.9f)
        << seen.x << "," << seen.y;
    int blue = 0;
    const int cx = static_cast<int>(seen.x), cy = static_cast<int>(seen.y);
    for (int y = std::max(cy - kHeight / 10, 0); y < std::min(cy + kHeight / 10, kHeight); ++y)
        for (int x = std::max(cx - kWidth / 10, 0); x < std::min(cx + kWidth / 10, kWidth); ++x)
            blue += PoliceBlue(picture.At(x, y));
    EXPECT_GT(blue, 40) << "police blue where the camera shows him";
    // The money counter's coin in the top band.
    int gold = 0;
    for (int y = kHeight * 9 / 10; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) gold += Gold(picture.At(x, y));
    EXPECT_GT(gold, 20) << "the coin of the money counter at the top";
}

TEST_F(GameplayWindowTest, AMouseDragShowsTheJoystickWhereItBeganAndSteersTheOfficer) {
    app::Options options = MakeOptions();
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    // Pressed on the lawn at the bottom, dragged to the right by more than the stick's range.
    const int pressX = kWidth / 2, pressY = 30, dragX = pressX + 40;
    platform::SceneObject* officer = nullptr;
    Vec3 before{0}, after{0};
    long pressedAt = -1;
    render_test::Picture idle{kWidth, kHeight, {}}, held{kWidth, kHeight, {}};
    app::WindowedHooks hooks;
    hooks.afterFrame = [&](platform::Window& w, long frame) {
        if (!officer) {
            officer = session.Engine().FindObject("Officer");
            if (officer) pressedAt = frame + 10;
            return;
        }
        if (frame == pressedAt) {
            platform::gl::ReadPixels(kWidth, kHeight, idle.rgba);
            before = officer->GetTransform().Position();
            PushMouse(w, SDL_MOUSEBUTTONDOWN, pressX, pressY);
        }
        if (frame == pressedAt + 2) PushMouse(w, SDL_MOUSEMOTION, dragX, pressY);
        if (frame == pressedAt + 30) platform::gl::ReadPixels(kWidth, kHeight, held.rgba);
        if (frame == pressedAt + 31) PushMouse(w, SDL_MOUSEBUTTONUP, dragX, pressY);
        if (frame == pressedAt + 40) {
            after = officer->GetTransform().Position();
            stop = true;
        }
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    ASSERT_TRUE(officer && pressedAt >= 0);

    EXPECT_GT(after.x - before.x, 0.5f) << "dragged right: he walks to the right of the screen (+x)";
    EXPECT_NEAR(after.z, before.z, 0.15f);
    ASSERT_EQ(held.rgba.size(), size_t(kWidth) * kHeight * 4);
    // The knob sits at the edge of the stick's range towards the drag: 120 canvas units, a quarter
    // of a pixel each at this size.
    const int knobX = pressX + 30;
    EXPECT_GT(Whiteness(held, knobX, pressY), Whiteness(idle, knobX, pressY) + 0.2f) << "the knob is drawn";
    EXPECT_GT(Whiteness(held, pressX - 20, pressY), Whiteness(idle, pressX - 20, pressY) + 0.03f)
        << "the base is drawn around where the press began";
    EXPECT_NEAR(Whiteness(held, pressX - 60, pressY), Whiteness(idle, pressX - 60, pressY), 0.03f)
        << "nothing is drawn beyond the base";
}

}  // namespace
