
/*
 * Draws small scenes offscreen and checks sampled pixels for colour and brightness, with
 * tolerances instead of exact values. One hidden window and one renderer are made before the tests
 * run and shared through GlEnvironment; the fixture adds an offscreen target for each test. A test
 * builds its objects, calls Render() to step one frame, draw it and read it back, then finds its
 * sample points through the camera or a control's screen rectangle. The shared renderer carries
 * its shadow map and frame figures from one picture to the next, so the shadow tests either wait
 * for it to settle or make renderers of their own.
 */
#include <string>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounting.h"
#include "support/PinWindowLibraries.h"

using namespace platform;
using render_test::GlEnvironment;
using render_test::Picture;
using render_test::RenderTest;

namespace {

// Both stay null when there is no display or creation fails; RenderTest::SetUp turns that into a
// skip or a failed assertion before a test body runs.
std::unique_ptr<platform::Window> window;
std::unique_ptr<gl::GlRenderer> renderer;

// Registration has to happen before RUN_ALL_TESTS, so it rides on the initialiser of a
// namespace-scope variable that nothing reads. GoogleTest takes ownership of the environment and
// deletes it.
[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

// Comparing channels as ratios makes the answer independent of how strongly the surface is lit:
// {0.9, 0.1, 0.1} at half light is {0.45, 0.05, 0.05}, and 0.45 still exceeds 3 * 0.05. The floor
// of 0.2 rejects near-black pixels whose ratios mean nothing.
bool IsRed(Vec3 c) {
    // Lit or in the shade, red stays red.
    return c.r > 0.2f && c.r > 3 * c.g && c.r > 3 * c.b;
}
// A plain sum, so it runs from 0 for black to 3 for white; the thresholds in the tests are on that
// scale, not 0 to 1.
float Brightness(Vec3 c) {
    return c.r + c.g + c.b;
}

}  // namespace

namespace render_test {

// The window comes first because the renderer needs its current GL context. Each early return
// leaves the later pointers null, which the accessors pass on to the fixture.
void GlEnvironment::SetUp() {
    if (!HasDisplay()) return;
    Window::Options o;
    // The window's size does not limit the pictures: they are drawn into the fixture's own 160 by
    // 120 target.
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.vsync = false;
    window = std::make_unique<platform::Window>(o);
    if (!window->Ok()) return;
    renderer = std::make_unique<gl::GlRenderer>();
    // A renderer that could not start is dropped, so callers of Renderer() need to test for null
    // and nothing else.
    if (!renderer->Ok()) renderer.reset();
    testing_support::PinWindowLibraries();
}

// The reverse of the order in SetUp: the renderer goes while the window and its context still
// exist. Resetting a null pointer does nothing, so this also works after an early return there.
void GlEnvironment::TearDown() {
    renderer.reset();
    window.reset();
}

platform::Window* GlEnvironment::Window() {
    return window.get();
}

gl::GlRenderer* GlEnvironment::Renderer() {
    return renderer.get();
}

}  // namespace render_test

// ---- The world ----------------------------------------------------------------------------------

TEST_F(RenderTest, ARedBoxAheadOfTheCameraColoursTheCentre) {
    // An unrotated camera looks along +z, so a box at z = 5 lands in the middle of the picture, at
    // pixel (80, 60), and leaves the corner at (2, 2) to the background.
    MakeCamera({0, 0, 0}, {0, 0, 0});
    MakeMesh("cube", {0, 0, 5}, Vec3{1}, {0.9f, 0.1f, 0.1f, 1});
    const Picture p = Render();
    EXPECT_TRUE(IsRed(p.At(kWidth / 2, kHeight / 2))) << glm::to_string(p.At(kWidth / 2, kHeight / 2));
    EXPECT_LT(Brightness(p.At(2, 2)), 0.05f) << "the background stays the camera's";
}

// The world is left-handed: what is to the right (+x) and above (+y) of the camera must appear
// there in the picture, seen from any side.
TEST_F(RenderTest, PlacesObjectsWhereTheCameraSeesThem) {
    // Each box is 5 units ahead of its camera and 1 or 1.2 off its axis. The turned cameras have
    // other right-hand sides: at yaw 90 the view runs along +x and right is -z, so {5, 0, -1.2}
    // must appear on the right.
    struct Case {
        Vec3 cameraEuler;
        Vec3 box;
    } cases[] = {{{0, 0, 0}, {1.2f, 0, 5}},   {{0, 0, 0}, {-1.2f, 0, 5}},    {{0, 0, 0}, {0, 1.0f, 5}},
                 {{0, 90, 0}, {5, 0, -1.2f}}, {{0, 180, 0}, {-1.2f, 0, -5}}, {{90, 0, 0}, {1.2f, -5, 0}}};
    for (const Case& c : cases) {
        // The last case's camera and box must be gone before their successors are made, or a
        // second red box could satisfy or spoil the checks below. The first case finds neither.
        for (const char* name : {"Camera", "cube"})
            if (SceneObject* old = engine.FindObject(name)) engine.DestroyImmediate(*old);
        Camera& camera = MakeCamera({0, 0, 0}, c.cameraEuler);
        MakeMesh("cube", c.box, Vec3{0.8f}, {0.9f, 0.1f, 0.1f, 1});
        const Picture p = Render();
        const Vec3 expected = camera.WorldToScreenPoint(c.box);
        // A point behind the camera would also project to some x and y; a positive z says that the
        // box is in front.
        ASSERT_GT(expected.z, 0);
        EXPECT_TRUE(IsRed(p.At(Vec2{expected})))
            << "box at " << glm::to_string(c.box) << " seen from " << glm::to_string(c.cameraEuler);
        // The sample point reflected through the centre of the picture, so x = 110 becomes 49. A
        // box 0.8 wide and 1.2 off the axis spans 0.8 to 1.6 and stays clear of it; red there
        // means a flipped axis.
        const Vec2 mirrored{kWidth - 1 - expected.x, kHeight - 1 - expected.y};
        EXPECT_FALSE(IsRed(p.At(mirrored))) << "mirrored: box at " << glm::to_string(c.box);
    }
}

TEST_F(RenderTest, AShadowDarkensTheFloorOnTheSideAwayFromTheLight) {
    Camera& camera = MakeCamera({0, 12, 0}, {90, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    MakeMesh("plane", {0, 0, 0}, Vec3{1}, Color::White());
    MakeMesh("cube", {0, 0.5f, 0}, Vec3{1}, {0.2f, 0.4f, 0.9f, 1});
    // The sun shines down at 45 degrees towards +x: the shadow falls on the +x side.
    auto& sun = Make("Sun");
    sun.GetTransform().SetRotation(Euler(45, 90, 0));
    sun.AddComponent<Light>();
    const Picture p = Render();
    // At 45 degrees the top of the unit box, one unit above the floor, throws its shadow one unit
    // past the box's side. The shadow covers x from 0.5 to 1.5, so 1.4 is inside it, while the
    // same distance towards the light or along z is open floor.
    const Vec3 away = p.At(Vec2{camera.WorldToScreenPoint({1.4f, 0, 0})});
    const Vec3 towards = p.At(Vec2{camera.WorldToScreenPoint({-1.4f, 0, 0})});
    const Vec3 aside = p.At(Vec2{camera.WorldToScreenPoint({0, 0, 1.4f})});
    EXPECT_LT(Brightness(away), Brightness(towards) * 0.8f)
        << glm::to_string(away) << " vs " << glm::to_string(towards);
    // Without this a floor darkened on several sides of the box would pass as well.
    EXPECT_NEAR(Brightness(aside), Brightness(towards), 0.1f) << "only the side away from the light is dark";
}

// What stands still keeps its shadow in a map that is not drawn again every frame. The picture must
// not tell: a kept caster that moves, goes or comes back, or a sun that turns, shows its shadow where
// it is now in that very frame.
TEST_F(RenderTest, AKeptShadowFollowsItsCasterTheFrameItMovesGoesOrComesBackOrTheSunTurns) {
    Camera& camera = MakeCamera({0, 12, 0}, {90, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    MakeMesh("plane", {0, 0, 0}, Vec3{1}, Color::White());
    MeshRenderer& box = MakeMesh("cube", {0, 0.5f, -2}, Vec3{1}, {0.2f, 0.4f, 0.9f, 1});
    auto& sun = Make("Sun");
    sun.GetTransform().SetRotation(Euler(45, 90, 0));  // the shadow falls on the +x side
    sun.AddComponent<Light>();
    // Held by reference: the renderer updates these figures with each frame it draws, so every
    // read below describes the latest Render().
    const auto& frame = GlEnvironment::Renderer()->LastFrame();
    Picture p;
    // How much darker than the open floor the floor is there.
    const auto shade = [&](Vec3 at) {
        // Measured against a spot of floor that the box's shadow does not reach: 0 means equally
        // bright, and a brightness of 1.6 against 2.0 gives 0.2. The ratio keeps the thresholds
        // independent of the sun's strength. It reads p, so p must hold the frame in question.
        return 1 - Brightness(p.At(Vec2{camera.WorldToScreenPoint(at)})) /
                       Brightness(p.At(Vec2{camera.WorldToScreenPoint({-3.5f, 0, 3.5f})}));
    };
    const auto settle = [&] {
        // Waits for the frame in which the box stops counting as a mover and is drawn into the
        // kept map. How many frames that takes is the renderer's affair; the limit just ends the
        // loop if it does not happen.
        for (int i = 0; i < 1000 && !(frame.shadowMapKeptRedrawn && frame.shadowMovers == 0); ++i)
            p = Render();
        ASSERT_TRUE(frame.shadowMapKeptRedrawn && frame.shadowMovers == 0) << "the box never settled";
        // One more frame with nothing changed must reuse the map, and it leaves p showing a shadow
        // that comes from the kept map alone.
        p = Render();
        EXPECT_FALSE(frame.shadowMapKeptRedrawn) << "a still scene keeps its shadow map";
    };
    settle();
    EXPECT_GT(shade({1.4f, 0, -2}), 0.2f) << "the kept shadow shows";

    // The box was part of the kept map, so moving it forces a redraw without it. The two samples
    // tell apart a stale shadow at z = -2 and a missing one at z = 2.
    box.GetTransform().SetPosition({0, 0.5f, 2});
    p = Render();
    EXPECT_TRUE(frame.shadowMapKeptRedrawn);
    EXPECT_LT(shade({1.4f, 0, -2}), 0.05f) << "no shadow is left where the box stood";
    EXPECT_GT(shade({1.4f, 0, 2}), 0.2f) << "the shadow is where the box is now";

    settle();
    // Settled again first, so that the shadow to be removed is in the kept map and not merely
    // drawn over it.
    box.GetSceneObject().SetActive(false);
    p = Render();
    EXPECT_LT(shade({1.4f, 0, 2}), 0.05f) << "a box switched off casts nothing";
    box.GetSceneObject().SetActive(true);
    p = Render();
    EXPECT_EQ(frame.shadowMovers, 1) << "back on, it is drawn over the kept map until it settles";
    EXPECT_GT(shade({1.4f, 0, 2}), 0.2f);

    settle();
    // Turning the yaw from 90 to -90 swings the light to -x with the box unmoved, so the map is
    // out of date although no caster changed.
    sun.GetTransform().SetRotation(Euler(45, -90, 0));
    p = Render();
    EXPECT_GT(shade({-1.4f, 0, 2}), 0.2f) << "the sun turned: the shadow falls on the other side";
    EXPECT_LT(shade({1.4f, 0, 2}), 0.05f);
}

// As the camera follows the player the kept map moves with the sun's view by whole texels and only
// the strips it uncovers are drawn again: after a walk across the map, the picture is the one a new
// renderer draws of the same scene from scratch.
TEST_F(RenderTest, AKeptShadowMapMovedWithTheCameraShowsWhatANewOneShows) {
    Camera& camera = MakeCamera({-6, 10, -8}, {55, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    // The floor receives shadows but casts none, which leaves the boxes and cylinders as the
    // casters.
    MakeMesh("plane", {0, 0, 0}, Vec3{4}, Color::White()).SetCastShadows(false);
    // Nine by nine casters, three units apart, cubes and cylinders alternating. Comparing the
    // remainder with 0 keeps that right for negative sums: -21 % 2 is -1 in C++, which still
    // counts as odd.
    for (int x = -12; x <= 12; x += 3)
        for (int z = -12; z <= 12; z += 3)
            MakeMesh((x + z) % 2 == 0 ? "cube" : "cylinder", {x, 0.75f, z}, {0.8f, 1.5f, 0.8f},
                     {0.2f, 0.4f, 0.9f, 1});
    auto& sun = Make("Sun");
    sun.GetTransform().SetRotation(Euler(50, 30, 0));
    sun.AddComponent<Light>();
    // Its own renderers, so that no earlier test's shadow map is where this one starts.
    const auto draw = [&](platform::gl::GlRenderer& renderer) {
        // The same steps as Render(), but with the renderer passed in instead of the shared one.
        Frames(1);
        target->Bind();
        renderer.RenderFrame(engine, kWidth, kHeight);
        Picture p{kWidth, kHeight, {}};
        platform::gl::ReadPixels(kWidth, kHeight, p.rgba);
        platform::gl::OffscreenTarget::BindWindow();
        return p;
    };
    platform::gl::GlRenderer walker;
    const auto& frame = walker.LastFrame();
    // The walk has to start from a settled map; while casters still count as movers they are drawn
    // apart from it, and the comparison would say little about the kept part.
    for (int i = 0; i < 400 && !(frame.shadowMapKeptRedrawn && frame.shadowMovers == 0); ++i) draw(walker);
    ASSERT_EQ(frame.shadowMovers, 0) << "the scene never settled";
    int moved = 0;
    for (int i = 1; i <= 48; ++i) {
        // Small steps from (-6, -8) to (6, 1.6) in x and z, a quarter of a unit and a fifth at a
        // time, so the map is shifted repeatedly and any error in the uncovered strips can add up.
        camera.GetTransform().SetPosition({-6 + 0.25f * i, 10, -8 + 0.2f * i});
        draw(walker);
        moved += frame.shadowMapKeptMoved ? 1 : 0;
    }
    // If the map had not been moved, the comparison below would pass without testing anything.
    ASSERT_GT(moved, 1) << "the walk never moved the kept map";
    const Picture kept = draw(walker);
    // Made after the walk, so it has no earlier map to reuse. The camera and the casters stand
    // still between the two pictures, which makes them comparable.
    platform::gl::GlRenderer fresh;
    const Picture drawn = draw(fresh);
    int differing = 0, shadowed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A difference of 0.1 on the 0 to 3 scale absorbs rounding. Of the 19200 pixels at
            // most 37 may differ, which leaves room for shadow edges, and more than 960 must be
            // darker than open floor, so that two empty pictures cannot agree their way through.
            differing += std::abs(Brightness(kept.At(x, y)) - Brightness(drawn.At(x, y))) > 0.1f ? 1 : 0;
            shadowed += Brightness(drawn.At(x, y)) < 2.0f ? 1 : 0;
        }
    EXPECT_GT(shadowed, kWidth * kHeight / 20) << "the boxes and their shadows are in the picture";
    EXPECT_LT(differing, kWidth * kHeight / 500) << "pixels that differ from a new renderer's picture";
}

TEST_F(RenderTest, TransparentMeshesShowWhatIsBehindThem) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    MakeMesh("cube", {0, 0, 8}, Vec3{3}, {0.9f, 0.1f, 0.1f, 1});
    MakeMesh("quad", {0, 0, 4}, Vec3{3}, {0.1f, 0.1f, 0.9f, 0.5f});
    const Vec3 c = Render().At(kWidth / 2, kHeight / 2);
    // Half of each tint gives 0.5 * 0.9 + 0.5 * 0.1 = 0.5 in both red and blue before lighting. An
    // opaque quad would leave red at no more than about 0.1, and a missing quad would do the same
    // to blue, so both channels are needed.
    EXPECT_GT(c.r, 0.15f);
    EXPECT_GT(c.b, 0.15f);
}

TEST_F(RenderTest, ParticlesShowWhilePlayingAndGoWhenCleared) {
    MakeCamera({0, 0, -6}, {0, 0, 0});
    auto& fx = Make("Sparks").AddComponent<ParticleSystem>();
    fx.SetLoop(true);
    fx.SetStartColor({1, 0.9f, 0.2f, 1});
    fx.Play();
    // The camera's default background is black and the scene holds nothing but the effect, so a
    // lit pixel is a particle.
    const auto lit = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += Brightness(p.At(x, y)) > 0.3f;
        return n;
    };
    // Gives the effect time to emit before the first picture; Render() steps one frame more.
    Frames(5);
    EXPECT_GT(lit(Render()), 20);
    EXPECT_GT(GlEnvironment::Renderer()->LastFrame().particles, 0);
    fx.Clear();
    EXPECT_EQ(lit(Render()), 0);
}

// ---- The overlay --------------------------------------------------------------------------------

namespace {

// Anchors on the parent's opposite corners with no extra size make the rectangle equal to the
// parent's, so positions in these tests can be worked out as fractions of the picture.
RectTransform& Stretch(SceneObject& o) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

}  // namespace

TEST_F(RenderTest, AFillCoversItsFractionOfTheImage) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& canvasObject = Make("Canvas");
    // With the reference resolution equal to the screen size one canvas unit is one pixel, so
    // sizes and sample points need no scaling.
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    auto& bar = Make("Bar", &canvasObject.GetTransform());
    Stretch(bar);
    auto& image = bar.AddComponent<Image>();
    image.SetColor({0.1f, 0.9f, 0.2f, 1});
    image.SetType(ImageType::Filled);

    // Samples lie close on either side of the fill's edge: at 0.9 of 160 pixels the edge is at x =
    // 144, with samples at about 136 and 152. The radial quarter is listed twice to check an empty
    // spot both to the left and below.
    struct Case {
        FillMethod method;
        float amount;
        Vec2 filled, empty;  // fractions of the image
    } cases[] = {
        {FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Horizontal, 0.9f, {0.85f, 0.5f}, {0.95f, 0.5f}},
        {FillMethod::Vertical, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
        // Radial fills run clockwise from the top: a quarter is the top right.
        {FillMethod::Radial360, 0.25f, {0.7f, 0.7f}, {0.3f, 0.7f}},
        {FillMethod::Radial360, 0.25f, {0.7f, 0.7f}, {0.7f, 0.3f}},
    };
    for (const Case& c : cases) {
        image.SetFillMethod(c.method);
        image.SetFillAmount(c.amount);
        const Picture p = Render();
        // Pixel rows count from the bottom here, so a vertical fraction of 0.25 is y = 30 and the
        // vertical fill has to grow upwards.
        const Vec3 in = p.At(Vec2{c.filled.x * kWidth, c.filled.y * kHeight});
        const Vec3 out = p.At(Vec2{c.empty.x * kWidth, c.empty.y * kHeight});
        EXPECT_GT(in.g, 0.8f) << "fill " << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_LT(out.g, 0.1f) << "fill " << static_cast<int>(c.method) << " " << c.amount;
    }
}

// A white price over a yellow pad: without a rim nothing in the picture is dark; with one, a dark
// ring runs round the white glyphs, and the glyphs stay white on top of it.
TEST_F(RenderTest, AnOutlinedWorldLabelHasADarkRimUnderItsGlyphs) {
    MakeCamera({0, 0, 0}, {0, 0, 0}, {0.95f, 0.72f, 0.02f, 1});
    auto& label = Make("Price").AddComponent<TextLabel>();
    label.GetTransform().SetPosition({0, 0, 5});
    label.SetText("<b>88</b>");
    label.SetColor(Color::White());
    label.SetFontSize(144);
    const auto count = [](const Picture& p) {
        int dark = 0, white = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Vec3 c = p.At(x, y);
                // The rim's colour sums to 0.42 and the yellow background to 1.69, so 0.6
                // separates them. White is told from yellow by its blue, since the background's
                // red of 0.95 passes the red test too.
                if (Brightness(c) < 0.6f) ++dark;
                if (c.b > 0.85f && c.r > 0.85f) ++white;
            }
        return std::pair{dark, white};
    };
    // Counted before the outline is set, as the baseline for the rim and for how much white must
    // survive it.
    const auto [plainDark, plainWhite] = count(Render());
    EXPECT_EQ(plainDark, 0);
    EXPECT_GT(plainWhite, 100) << "the glyphs are drawn";

    label.SetOutlineColor({0.1f, 0.12f, 0.2f, 1});
    label.SetOutlineWidth(0.12f);
    const auto [rimDark, rimWhite] = count(Render());
    EXPECT_GT(rimDark, 100) << "a rim is drawn";
    EXPECT_GT(rimWhite, plainWhite / 2) << "the glyphs are drawn over their rim, not under it";
}

TEST_F(RenderTest, ATextsPixelsStayInsideItsRectangle) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    auto& label = Make("Label", &canvasObject.GetTransform());
    auto& rt = label.AddComponent<RectTransform>();
    // The box is 30 high and the font size 40, so the text cannot fit unless it is shrunk.
    rt.SetSizeDelta({70, 30});
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("<b>LEVEL UP</b> you reached level <color=#FF4040>12</color>");
    const Picture p = Render();
    const Rect r = rt.ScreenRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (Brightness(p.At(x, y)) < 0.15f) continue;
            // One pixel of slack on each side allows for smoothed glyph edges and for a rectangle
            // that does not fall on whole pixels.
            const bool in = x >= r.x - 1 && x <= r.x + r.width + 1 && y >= r.y - 1 && y <= r.y + r.height + 1;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 40) << "the text is drawn";
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, GroupTransparencyFadesEverythingBelowIt) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    // The group sits on the canvas and the image on its child, so the fade has to be inherited.
    // White at alpha 0.5 over black should read 0.5.
    auto& group = canvasObject.AddComponent<CanvasGroup>();
    auto& panel = Make("Panel", &canvasObject.GetTransform());
    Stretch(panel);
    panel.AddComponent<Image>().SetColor({1, 1, 1, 1});
    EXPECT_GT(Render().At(kWidth / 2, kHeight / 2).g, 0.95f);
    group.SetAlpha(0.5f);
    EXPECT_NEAR(Render().At(kWidth / 2, kHeight / 2).g, 0.5f, 0.05f);
    group.SetAlpha(0);
    EXPECT_LT(Render().At(kWidth / 2, kHeight / 2).g, 0.02f);
}

TEST_F(RenderTest, TheFloatingJoystickIsDrawnWhereTheTouchBegan) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    auto& stick = Make("Joystick", &canvasObject.GetTransform()).AddComponent<FloatingJoystick>();
    stick.SetHandleRange(20);
    EXPECT_LT(Brightness(Render().At(40, 60)), 0.05f) << "nothing while no finger is down";
    Input::TouchDown(1, {40, 60});
    // The press gets a frame of its own, so the joystick takes (40, 60) as its origin before the
    // finger moves.
    Frames(1);
    Input::TouchMove(1, {60, 60});
    const Picture p = Render();
    // The finger moved 20 pixels, exactly the handle range, so the knob is centred near (60, 60)
    // and 57 is well inside it. The next sample is 15 below the touch's start, off the knob but on
    // the base.
    EXPECT_GT(Brightness(p.At(57, 60)), 2.0f) << "the knob follows the finger";
    EXPECT_GT(Brightness(p.At(40, 45)), 0.3f) << "the base stays where the touch began";
    EXPECT_LT(Brightness(p.At(120, 60)), 0.05f);
}

TEST_F(RenderTest, ControlsWithoutImagesStillLookLikeControls) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    // The return type is spelled out because a lambda would otherwise deduce a plain SceneObject
    // and try to copy it.
    const auto place = [&](const char* name, Vec2 position, Vec2 size) -> SceneObject& {
        auto& o = Make(name, &canvasObject.GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return o;
    };
    auto& button = place("Button", {-40, 30}, {60, 30}).AddComponent<Button>();
    auto& toggle = place("Toggle", {40, 30}, {60, 30}).AddComponent<Toggle>();
    auto& field = place("Field", {0, -30}, {140, 34}).AddComponent<InputField>();
    field.SetTextWithoutNotify("WWWW");
    const Rect b = button.GetComponent<RectTransform>()->ScreenRect();
    const Rect t = toggle.GetComponent<RectTransform>()->ScreenRect();
    const Rect f = field.GetComponent<RectTransform>()->ScreenRect();
    const Vec2 box{t.x + t.height * 0.5f, t.y + t.height * 0.5f + 7};  // in the check box, off the check mark

    Picture p = Render();
    const Vec3 buttonColour = p.At(b.Center());
    // Comparing blue with red instead of naming a colour lets the exact shade change without
    // breaking the test.
    EXPECT_GT(buttonColour.b, buttonColour.r + 0.3f) << "a button is drawn in the control colour";
    // No call has set the toggle yet, so this also relies on a new toggle being on.
    const Vec3 on = p.At(box);
    EXPECT_GT(on.g, on.r + 0.3f) << "a toggle that is on shows a green box";
    int dark = 0;
    // Walks the field's middle row, where the strokes of the letters cross it, and counts pixels
    // too dark to be background.
    for (int x = static_cast<int>(f.x); x < f.x + f.width; ++x)
        dark += Brightness(p.At(x, static_cast<int>(f.Center().y))) < 1.0f;
    EXPECT_GT(dark, 5) << "the field's text is drawn on its light background";

    toggle.SetIsOn(false);
    const Vec3 off = Render().At(box);
    EXPECT_GT(off.r, 0.9f) << "off: a white box";
    button.SetInteractable(false);
    const Vec3 disabled = Render().At(b.Center());
    EXPECT_LT(std::abs(disabled.b - disabled.r), 0.1f) << "a disabled button is greyed, not a darker blue";
    EXPECT_LT(Brightness(disabled), Brightness(buttonColour)) << "and drawn fainter";
}

// ---- A steady frame -----------------------------------------------------------------------------

// A frame is drawn sixty times a second: once the renderer's lists have their size, drawing the same
// scene again (here without a sun of its own, with a playing effect, a HUD text and a held joystick)
// allocates nothing.
TEST_F(RenderTest, DrawingASteadySceneAgainAllocatesNothing) {
    if (!testing_support::kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    MakeCamera({0, 0, -6}, {0, 0, 0});
    MakeMesh("cube", {0, 0, 2}, Vec3{1}, {0.9f, 0.1f, 0.1f, 1});
    auto& fx = Make("Sparks").AddComponent<ParticleSystem>();
    fx.SetLoop(true);
    fx.Play();
    auto& canvasObject = Make("Canvas");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({kWidth, kHeight});
    Stretch(canvasObject);
    auto& hud = Make("Hud", &canvasObject.GetTransform());
    hud.AddComponent<Canvas>().SetSortingOrder(-1);
    Stretch(hud);
    hud.AddComponent<Image>().SetColor({0.1f, 0.2f, 0.6f, 0.5f});
    auto& label = Make("Money", &hud.GetTransform());
    label.AddComponent<RectTransform>().SetSizeDelta({80, 30});
    label.AddComponent<Text>().SetText("<b>1250</b> $");
    Make("Joystick", &canvasObject.GetTransform()).AddComponent<FloatingJoystick>().SetHandleRange(20);
    Input::TouchDown(1, {40, 60});
    Frames(1);
    Input::TouchMove(1, {60, 60});
    // Leaves out ReadPixels and the Picture that Render() makes: its pixel buffer would be
    // allocated on each call and be counted against the renderer.
    const auto draw = [&] {
        Frames(1);
        target->Bind();
        GlEnvironment::Renderer()->RenderFrame(engine, kWidth, kHeight);
        platform::gl::OffscreenTarget::BindWindow();
    };
    // Warm-up: the first frames may grow lists and fill caches, and those allocations are not what
    // is measured.
    for (int i = 0; i < 3; ++i) draw();
    long allocations = 0;
    {
        // The scope encloses just the drawing, and its count is copied out before it ends, so the
        // assertions that follow cannot add to it.
        const testing_support::AllocationScope scope;
        for (int i = 0; i < 10; ++i) draw();
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    const auto& frame = GlEnvironment::Renderer()->LastFrame();
    // Shows that the effect was really being drawn, so the zero above was not earned by an empty
    // scene.
    EXPECT_GT(frame.particles, 0);
    // The text gives five quads, for 1, 2, 5, 0 and the dollar sign; the bold tags and the space
    // add none.
    EXPECT_EQ(frame.overlayQuads, 1 + 5 + 3)
        << "the panel, the text's glyphs, the joystick's base, ring and knob";
}
