// The window never hands the renderer a drawable larger than the GL driver draws.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"
#include "platform/render/Screen.h"
#include "platform/window/Window.h"
#include "support/LogCapture.h"

TEST(Window, ASizeAboveTheDriversLimitIsCappedWithAWarning) {
    if (!render_test::GlEnvironment::HasDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
    testing_support::LogCapture log;
    platform::Window::Options options;
    options.hidden = true;
    options.width = 300;
    options.height = 100;
    options.maxDrawableSide = 200;  // as a driver that draws no more than that would say
    platform::Window window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    EXPECT_EQ(window.MaxDrawableSide(), 200);
    EXPECT_LE(window.DrawableWidth(), 200);
    EXPECT_GT(window.DrawableHeight(), 0);
    EXPECT_LE(window.DrawableHeight(), 200);
    EXPECT_EQ(log.Count(spdlog::level::warn, "at most 200 pixels on a side"), 1);

    // Made larger later past its maximum size (as fullscreen on a large screen would), it is still
    // drawn within the limit.
    SDL_SetWindowMaximumSize(window.Handle(), 4000, 4000);
    SDL_SetWindowSize(window.Handle(), 500, 400);
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        window.PumpEvents();
    }
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.windowID = SDL_GetWindowID(window.Handle());
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&resized);
    window.PumpEvents();
    EXPECT_LE(window.DrawableWidth(), 200);
    EXPECT_LE(window.DrawableHeight(), 200);
    EXPECT_LE(platform::Screen::Width(), 200);
}
