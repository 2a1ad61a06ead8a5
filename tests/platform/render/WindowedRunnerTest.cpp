// The windowed runner with a real (virtual) window: closing the window and losing focus save the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

// Only this test reads PNGs back.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "app/App.h"
#include "app/RunReport.h"
#include "app/WindowedRunner.h"
#include "platform/core/Time.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

class WindowedRunnerTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::atomic<bool> stop{false};

    void SetUp() override {
        if (!render_test::GlEnvironment::HasDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
    }
    void TearDown() override { platform::ClearDataDirectoryOverride(); }

    app::Options MakeOptions() const {
        app::Options o;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        o.frames = 600;  // a safety net: the tests end the run long before
        o.windowWidth = 180;
        o.windowHeight = 320;
        return o;
    }
    static void Push(platform::Window& window, Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window.Handle());
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowedRunnerTest, ClosingTheWindowSavesAndEndsCleanly) {
    const auto save = dataDir.Path() / "SaveData";
    app::Options options = MakeOptions();
    options.screenshot = dataDir.Path() / "last.png";
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    long lastFrame = -1;
    app::WindowedHooks hooks;
    hooks.afterFrame = [&](platform::Window& w, long frame) {
        lastFrame = frame;
        if (frame == 5) {
            EXPECT_FALSE(std::filesystem::exists(save)) << "nothing saved the game before the close";
            Push(w, SDL_WINDOWEVENT_CLOSE);
        }
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    EXPECT_EQ(lastFrame, 5) << "the close ends the run at the next event pump";
    EXPECT_TRUE(std::filesystem::exists(save)) << "ending saved the game";
    ASSERT_TRUE(std::filesystem::exists(options.screenshot));
    EXPECT_GT(std::filesystem::file_size(options.screenshot), 1000u);
}

TEST_F(WindowedRunnerTest, LosingFocusPausesTheGameWhichSaves) {
    const auto save = dataDir.Path() / "SaveData";
    app::Options options = MakeOptions();
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    bool savedWhileRunning = false;
    app::WindowedHooks hooks;
    hooks.afterFrame = [&](platform::Window& w, long frame) {
        if (frame == 3) {
            EXPECT_FALSE(std::filesystem::exists(save));
            Push(w, SDL_WINDOWEVENT_FOCUS_LOST);
        }
        // The pause writes in the background; give it a few frames.
        if (frame > 3 && std::filesystem::exists(save)) savedWhileRunning = true;
        if (frame == 40 || savedWhileRunning) stop = true;
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    EXPECT_TRUE(savedWhileRunning);
}

// --seconds is game time in a window as it is headless: frames slower than the engine's longest step
// (here two of half a second, each advancing the game by a third) do not shorten the game's run.
TEST_F(WindowedRunnerTest, SecondsCountGameTimeNotRealTime) {
    app::Options options = MakeOptions();
    options.frames.reset();
    options.seconds = 1.0;
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    const double start = platform::Time::GameTimeDouble();
    double played = 0;
    app::WindowedHooks hooks;
    hooks.afterFrame = [&](platform::Window&, long frame) {
        played = platform::Time::GameTimeDouble() - start;
        if (frame == 1 || frame == 2) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (frame > 600) stop = true;  // a safety net
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    EXPECT_GE(played, 1.0 - 1e-6);
    EXPECT_LT(played, 1.0 + platform::Time::kMaxDeltaTime);
}

// A windowed run's report says how long frames took to draw and to show, and how evenly they
// followed each other: one frame held up for a fifth of a second shows as the slowest interval,
// not in the drawing times. A headless run has no such figures.
TEST_F(WindowedRunnerTest, TheReportHasTheDrawingShowingAndFrameIntervalFigures) {
    app::Options options = MakeOptions();
    options.frames = 40;
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(app::RunReport(dataDir.Path() / "headless.json", 0, nullptr).ToJson(session.Engine())["window"],
              nullptr);
    app::RunReport report(dataDir.Path() / "report.json", 0, nullptr);
    app::WindowedHooks hooks;
    hooks.report = &report;
    hooks.afterFrame = [](platform::Window&, long frame) {
        if (frame == 20) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    const auto window = report.ToJson(session.Engine())["window"];
    ASSERT_TRUE(window.is_object());
    for (const char* figure : {"renderMs", "presentMs", "renderAndPresentMs", "frameIntervalMs"}) {
        SCOPED_TRACE(figure);
        const auto& t = window[figure];
        EXPECT_GT(t["p50"].get<double>(), 0);
        EXPECT_LE(t["p50"].get<double>(), t["p95"].get<double>());
        EXPECT_LE(t["p95"].get<double>(), t["p99"].get<double>());
        EXPECT_LE(t["p99"].get<double>(), t["max"].get<double>());
    }
    EXPECT_GE(window["frameIntervalMs"]["max"].get<double>(), 200);
    EXPECT_LT(window["renderAndPresentMs"]["max"].get<double>(), 200);
    EXPECT_LE(window["renderMs"]["max"].get<double>(), window["renderAndPresentMs"]["max"].get<double>());
}

}  // namespace

// What a person sees of the plaza demonstration: a picture, not a blank frame, with the officer's
// police blue in it.
TEST_F(WindowedRunnerTest, APlazaScreenshotShowsTheOfficer) {
    app::Options options = MakeOptions();
    options.sceneFile = "scenes/PlazaDemo.json";
    options.frames = 30;
    options.screenshot = dataDir.Path() / "plaza.png";
    options.windowWidth = 270;
    options.windowHeight = 480;
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(app::RunWindowed(session, options, stop), 0);

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(options.screenshot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    int blue = 0;
    int minLuma = 255, maxLuma = 0;
    for (int i = 0; i < width * height; ++i) {
        const int r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        if (b > r + 80 && b > g + 40) ++blue;
        const int luma = (r * 3 + g * 6 + b) / 10;
        minLuma = std::min(minLuma, luma);
        maxLuma = std::max(maxLuma, luma);
    }
    stbi_image_free(pixels);
    EXPECT_GT(maxLuma - minLuma, 60) << "the frame has contrast, it is not blank";
    EXPECT_GT(blue, width * height / 1000) << "the officer's uniform is in the picture";
}
