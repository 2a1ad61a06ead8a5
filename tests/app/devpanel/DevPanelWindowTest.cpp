// The developer panel in a real (virtual) window over the plaza demonstration: F12 opens it, a colour edited
// through it shows in the game's picture, its pause holds the game and lets one frame through, and
// closed it costs nothing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/App.h"
#include "app/WindowedRunner.h"
#include "app/devpanel/DevPanel.h"
#include "app/devpanel/FieldEditing.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/window/Window.h"
#include "support/AllocationCounting.h"
#include "support/PinWindowLibraries.h"
#include "support/TempDir.h"

namespace {

// Runs one windowed session and makes its checks from the hook called after each frame, which acts
// at chosen frame numbers: it injects input or an edit at one frame and looks at the outcome a few
// frames later. Pictures are read back from the window and reduced to counts of dark and red
// pixels, so "the panel is drawn" and "the edit shows" become comparisons between counts. The
// counts live in locals outside the hook, and some are compared only after the run has returned.
constexpr int kWidth = 360, kHeight = 480;

struct Colours {
    int dark = 0;  // the panel's background: the plaza has nothing this dark
    int red = 0;
};

// A pixel falls in at most one count, since dark needs red below 40 and red needs it above 120.
// The division is integral: (200, 40, 30) is red because both others are under 66, while (130, 50,
// 10) is not, 50 being over 43.
Colours Count(const std::vector<uint8_t>& rgba) {
    Colours c;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        if (r < 40 && g < 40 && b < 40) ++c.dark;
        if (r > 120 && g < r / 3 && b < r / 3) ++c.red;
    }
    return c;
}

Colours Frame(platform::Window& w) {
    std::vector<uint8_t> rgba;
    platform::gl::ReadPixels(w.DrawableWidth(), w.DrawableHeight(), rgba);
    return Count(rgba);
}

// Only queues the press and the release; nothing changes until the run loop takes the events from
// SDL's queue, so callers check the effect some frames later.
void PushF12(platform::Window& window) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window.Handle());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_F12;
        e.key.keysym.sym = SDLK_F12;
        SDL_PushEvent(&e);
    }
}

class DevPanelWindowTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::atomic<bool> stop{false};

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    }
    // Runs before the fixture's members are destroyed, so the override is gone before the
    // temporary directory it may point to.
    void TearDown() override { platform::ClearDataDirectoryOverride(); }

    app::Options MakeOptions() const {
        app::Options o;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        o.sceneFile = "scenes/PlazaDemo.json";
        o.frames = 400;  // a safety net: the test ends the run long before
        o.windowWidth = kWidth;
        o.windowHeight = kHeight;
        return o;
    }
};

TEST_F(DevPanelWindowTest, F12OpensItAnEditShowsInTheGameAndItsPauseHoldsTheGame) {
    app::Options options = MakeOptions();
    options.screenshot = dataDir.Path() / "devpanel.png";
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    platform::SceneObject* floor = session.Engine().FindObject("Floor");
    ASSERT_NE(floor, nullptr);
    platform::SceneObject& mesh = floor->GetTransform().Find("Mesh")->GetSceneObject();
    // With exactly one component, index 0 below can only be the one whose colour is edited.
    ASSERT_EQ(mesh.Components().size(), 1u);
    platform::Component& renderer = *mesh.Components()[0];

    app::devpanel::DevPanel* panel = nullptr;
    Colours closed, open, edited;
    double pausedAt = 0;
    uint64_t pausedFrame = 0;
    // An ASSERT inside a hook returns from that hook only and the run goes on. This flag, set in
    // the last step, shows afterwards that the whole sequence was reached.
    bool checked = false;
    app::WindowedHooks hooks;
    hooks.devPanelReady = [&](app::devpanel::DevPanel& i) {
        panel = &i;
        testing_support::PinWindowLibraries();
    };
    hooks.afterFrame = [&](platform::Window& w, long frame) {
        ASSERT_NE(panel, nullptr);
        if (frame == 3) {
            EXPECT_FALSE(panel->IsOpen());
            closed = Frame(w);
            PushF12(w);
        } else if (frame == 6) {
            ASSERT_TRUE(panel->IsOpen()) << "F12 opens the panel";
            EXPECT_GT(panel->FramesDrawn(), 0);
            // Taken before the colour edit below, so a rise in dark pixels over the closed picture
            // comes from the panel and not from the floor.
            open = Frame(w);
            // Open, the panel keeps only what it is being used with: no text is being typed in it,
            // so the keys still steer the officer.
            for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event key{};
                key.type = type;
                key.key.keysym.scancode = SDL_SCANCODE_W;
                key.key.keysym.sym = SDLK_w;
                // Handed straight to the panel instead of the queue: false means the panel did not
                // keep the key.
                EXPECT_FALSE(panel->HandleEvent(key));
            }
            panel->Select(&mesh);
            EXPECT_EQ(panel->Selected(), &mesh);
            std::string error;
            EXPECT_TRUE(
                app::devpanel::EditField(renderer, "color", platform::Json::parse("[1, 0, 0, 1]"), &error))
                << error;
        } else if (frame == 8) {
            edited = Frame(w);
            panel->SetPaused(true);
            // Both clocks are noted in the same hook call that pauses, before another frame can
            // run, so exact equality is the right check at frame 12.
            pausedAt = platform::Time::GameTimeDouble();
            pausedFrame = platform::Time::FrameCount();
        } else if (frame == 12) {
            EXPECT_EQ(platform::Time::GameTimeDouble(), pausedAt) << "paused, the game does not step";
            EXPECT_EQ(platform::Time::FrameCount(), pausedFrame);
            // A tenth of the 360 by 480 window is 17280 pixels, far more than stray red could add.
            EXPECT_GT(Frame(w).red, closed.red + kWidth * kHeight / 10) << "paused, the game is still drawn";
            panel->StepOneFrame();
        } else if (frame == 15) {
            EXPECT_EQ(platform::Time::FrameCount(), pausedFrame + 1) << "one frame, and one only";
            EXPECT_GT(platform::Time::GameTimeDouble(), pausedAt);
            PushF12(w);
        } else if (frame == 17) {
            EXPECT_FALSE(panel->IsOpen()) << "F12 closes it again";
            EXPECT_FALSE(panel->Paused()) << "closing the panel lets the game go on";
            EXPECT_GT(platform::Time::FrameCount(), pausedFrame + 1);
            // Closed, a frame of the panel is nothing, and events go by untouched.
            const long drawn = panel->FramesDrawn();
            // Allocations can be counted in some builds only. The event is prepared before the
            // scope opens, so its setup stays out of the count. TakeStep must keep answering true,
            // or a closed panel would hold up the game.
            if (testing_support::kCountsAllocations) {
                SDL_Event motion{};
                motion.type = SDL_MOUSEMOTION;
                testing_support::AllocationScope allocations;
                for (int i = 0; i < 100; ++i) {
                    panel->Draw();
                    EXPECT_FALSE(panel->HandleEvent(motion));
                    EXPECT_TRUE(panel->TakeStep());
                }
                EXPECT_EQ(allocations.Count(), 0);
            }
            EXPECT_EQ(panel->FramesDrawn(), drawn);
            // Open again for the screenshot, which shows the panel.
            PushF12(w);
        } else if (frame == 19) {
            EXPECT_TRUE(panel->IsOpen());
            checked = true;
            stop = true;
        }
    };
    EXPECT_EQ(app::RunWindowed(session, options, stop, hooks), 0);
    ASSERT_TRUE(checked);
    EXPECT_GT(open.dark, closed.dark + kWidth * kHeight / 20) << "the open panel is drawn over the game";
    // Guards the comparison after it: the unedited picture must have under 1728 red pixels, one in
    // a hundred.
    EXPECT_LT(closed.red, kWidth * kHeight / 100);
    EXPECT_GT(edited.red, closed.red + kWidth * kHeight / 10) << "the red floor is in the picture";
    ASSERT_TRUE(std::filesystem::exists(options.screenshot));
    // The original lies in the temporary directory and goes with it, so a path in this variable
    // keeps a copy, replacing an older one.
    if (const char* keep = std::getenv("SS_KEEP_DEVPANEL_SCREENSHOT"))
        std::filesystem::copy_file(options.screenshot, keep,
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
