/*
 * Tests the canvas UI through its public calls: fills and tweens, controls and their events,
 * touches, the joystick, rectangles and layout. Most tests put elements on a canvas the size of
 * the screen, so that a canvas point and a touch position are the same numbers. Touches go in
 * through Input and reach the controls as frames run, so a press or a move is followed by Frames
 * before its effect is read. The input test at the end drives a bare engine step by step, to see
 * the phases that the controls depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PresentFixture.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/SceneData.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

namespace {

class UiTest : public PresentTest {
protected:
    SceneObject* canvas = nullptr;
    void SetUp() override {
        // The base must run first: it registers the types and sets the screen back to its default
        // size, which the size of the canvas below depends on.
        PresentTest::SetUp();
        // A canvas the size of the screen (1080 x 1920 both ways), so canvas units are pixels.
        canvas = &Make("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    // An element of the given size with its centre at the given canvas point.
    template <class T>
    T& Element(const char* name, Vec2 centre, Vec2 size = {200, 100}) {
        // With both anchors on the canvas's lower-left corner, the anchored position is a plain
        // canvas coordinate and the size delta is the full size. T is added last, when the
        // rectangle is already in place.
        SceneObject& o = Make(name, &canvas->GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        return o.AddComponent<T>();
    }
    void Tap(Vec2 at) {
        // Press and release both arrive before a frame runs, as in a quick tap. Such a touch shows
        // as begun in one frame and as ended in the next, so two frames are needed for the click.
        Input::TouchDown(1, at);
        Input::TouchUp(1, at);
        Frames(2);
    }
};

TEST_F(UiTest, ImageFillIsClampedToZeroOne) {
    auto& image = Element<Image>("Fill", {100, 100});
    // Comparisons with NaN are false, so a clamp made of plain comparisons can let it through. It
    // has to come out as 0, while infinity clamps to 1 like other large values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {1.5f, 1}, {-0.1f, 0}, {nan, 0}, {std::numeric_limits<float>::infinity(), 1}};
    for (auto [in, out] : cases) {
        image.SetFillAmount(in);
        EXPECT_EQ(image.FillAmount(), out) << in;
    }

    LoadScene(R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 7}]}]})");
    EXPECT_EQ(engine.FindObject("Bar")->GetComponent<Image>()->FillAmount(), 1) << "data is clamped too";
}

TEST_F(UiTest, AnImageKeepsItsTypeFromDataAndInCopies) {
    LoadScene(R"({"objects": [{"name": "Ring", "components": [
        {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}]}]})");
    const SceneObject& original = *engine.FindObject("Ring");
    ASSERT_NE(original.GetComponent<Image>(), nullptr);
    EXPECT_EQ(original.GetComponent<Image>()->Type(), ImageType::Filled);
    // Type, method and amount have to survive two steps: the names in the data are read into
    // enumerators, and then the copy is made from the live object.
    const Image* copy = Instantiate(original).GetComponent<Image>();
    ASSERT_NE(copy, nullptr) << "a copy keeps its image";
    EXPECT_EQ(copy->Type(), ImageType::Filled);
    EXPECT_EQ(copy->GetFillMethod(), FillMethod::Radial360);
    EXPECT_FLOAT_EQ(copy->FillAmount(), 0.25f);
}

TEST_F(UiTest, TweensFillAndFadeToTheirTargets) {
    auto& image = Element<Image>("Fill", {100, 100});
    image.SetFillAmount(0);
    auto& label = Element<Text>("Label", {100, 300});
    label.SetColor({1, 0, 0, 1});
    auto& group = canvas->AddComponent<CanvasGroup>();

    DOFillAmount(image, 1, 0.5f);
    DOFade(label, 0, 0.5f);
    DOFade(group, 0.5f, 0.5f);
    // Halfway through the 0.5 s tweens the fill is checked just for being between its ends, so the
    // test does not depend on the easing curve. After 0.25 + 0.35 = 0.6 s all three tweens are
    // past their end and must rest on their targets.
    Seconds(0.25);
    EXPECT_GT(image.FillAmount(), 0);
    EXPECT_LT(image.FillAmount(), 1);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    EXPECT_FLOAT_EQ(label.Alpha(), 0);
    EXPECT_EQ(label.GetColor(), (Color{1, 0, 0, 1})) << "fading a label leaves its colour";
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    // The label's own alpha is 0 by now, yet the result is the group's 0.5: the effective alpha
    // comes from the groups above an object and leaves out the label's own fade.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label.GetSceneObject()), 0.5f);

    // The first fill tween has already ended, so killing finds one tween on the image, not two.
    DOFillAmount(image, 0, 1);
    EXPECT_TRUE(IsTweening(&image));
    EXPECT_EQ(KillTweensOf(&image), 1);
}

TEST_F(UiTest, ControlsRaiseTheirEventsOnlyWhenInteractable) {
    auto& button = Element<Button>("Buy", {540, 960});
    int clicks = 0;
    button.onClick.AddListener(this, &clicks, [&] { ++clicks; });
    button.Click();
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    button.Click();
    // Made interactable again before the group is locked, so that the group alone can be what
    // stops the next click. The group is unlocked below for the same reason, before the object is
    // switched off.
    button.SetInteractable(true);
    auto& group = canvas->AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    button.Click();
    EXPECT_EQ(clicks, 1) << "neither a non-interactable button nor one in a locked group clicks";
    group.SetInteractable(true);
    button.GetSceneObject().SetActive(false);
    button.Click();
    EXPECT_EQ(clicks, 1);

    auto& toggle = Element<Toggle>("Sound", {100, 100});
    std::vector<bool> values;
    toggle.onValueChanged.AddListener(this, &values, [&](bool v) { values.push_back(v); });
    toggle.SetIsOn(true);  // already on: no change, no event
    // Click turns the toggle off and reports false, and SetIsOn turns it on and reports true. The
    // silent setter then turns it off without a report, so the toggle ends off although the last
    // value heard was true.
    toggle.Click();
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle.IsOn());

    auto& field = Element<InputField>("TimeScale", {100, 300});
    field.SetCharacterLimit(4);
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener(this, &changes, [&](std::string s) { changes.push_back(s); });
    field.onEndEdit.AddListener(this, &ends, [&](std::string s) { ends.push_back(s); });
    field.Click();
    EXPECT_TRUE(field.IsFocused());
    field.SetText("1.5");
    // The same text again is no change, so it raises no event. That leaves two change events for
    // three SetText calls.
    field.SetText("1.5");
    // The limit has to count whole characters. é takes two bytes and € three, so a cut after four
    // bytes would fall inside the € and leave broken UTF-8.
    field.SetText("é€12345");  // four characters, seven bytes of them
    EXPECT_EQ(field.Text(), "é€12");
    field.EndEdit();
    EXPECT_EQ(changes, (std::vector<std::string>{"1.5", "é€12"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"é€12"}));
    EXPECT_FALSE(field.IsFocused());
}

TEST_F(UiTest, SceneConfiguredClickCallsAnOperation) {
    // The whole handler comes from data: the target is found by object name, the operation by its
    // registered name, and false is passed to it as the argument.
    LoadScene(R"({"objects": [
        {"name": "Panel", "components": [{"type": "RectTransform"}]},
        {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Button",
            "onClick": [{"target": {"ref": "Panel"}, "operation": "SetActive", "argument": false}]}]}]})");
    engine.FindObject("Close")->GetComponent<Button>()->Click();
    EXPECT_FALSE(engine.FindObject("Panel")->ActiveSelf());
}

TEST_F(UiTest, TapsClickTheTopmostControlTheyBeganAndEndedOn) {
    // Both buttons share a centre. Above is made later, which makes it the later sibling and so
    // the one drawn on top.
    auto& below = Element<Button>("Below", {540, 960}, {400, 400});
    auto& above = Element<Button>("Above", {540, 960}, {100, 100});
    int belowClicks = 0, aboveClicks = 0;
    below.onClick.AddListener(this, &belowClicks, [&] { ++belowClicks; });
    above.onClick.AddListener(this, &aboveClicks, [&] { ++aboveClicks; });

    Tap({540, 960});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0) << "the control drawn on top takes the tap";
    // x = 400 is inside Below, which spans 340 to 740, and outside Above, which spans 490 to 590.
    Tap({400, 960});
    EXPECT_EQ(belowClicks, 1);

    // Dragging off the control before letting go clicks nothing.
    Input::TouchDown(2, {400, 960});
    // This frame lets the press be seen on Below before the finger moves. The touch then ends at
    // (1000, 100), beyond both buttons, so the control it began on is not the one it ended on.
    Frames(1);
    Input::TouchMove(2, {1000, 100});
    Input::TouchUp(2);
    Frames(2);
    EXPECT_EQ(belowClicks, 1);

    auto& group = canvas->AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    Tap({540, 960});
    EXPECT_EQ(aboveClicks, 1) << "a group that lets touches through hides its controls";
}

TEST_F(UiTest, JoystickStartsWhereAFingerGoesDownOffTheControls) {
    // The joystick covers the whole canvas, so a press anywhere is within its area, and just the
    // button made after it can keep a touch away from it.
    auto& joystick = Element<FloatingJoystick>("Joystick", {540, 960}, {1080, 1920});
    joystick.SetHandleRange(100);
    joystick.SetDeadZone(0.2f);
    Element<Button>("Menu", {100, 1800});

    Input::TouchDown(3, {100, 1800});  // on the button: not the stick
    Frames(1);
    EXPECT_FALSE(joystick.IsHeld());
    Input::TouchUp(3);
    Frames(1);

    Input::TouchDown(4, {500, 500});
    Frames(1);
    EXPECT_TRUE(joystick.IsHeld());
    EXPECT_EQ(joystick.Origin(), Vec2(500, 500));
    // Deflection is the offset from the origin over the handle range: 50 / 100 = 0.5. It is not
    // rescaled for the dead zone, which would give 0.375.
    Input::TouchMove(4, {550, 500});
    Frames(1);
    EXPECT_NEAR(joystick.Direction().x, 0.5f, 1e-5f);
    // 200 below the origin is twice the range, so the direction is cut to length 1 and the handle
    // stops 100 away, at (500, 400).
    Input::TouchMove(4, {500, 300});
    Frames(1);
    EXPECT_NEAR(joystick.Direction().y, -1, 1e-5f) << "deflection stops at the handle range";
    EXPECT_EQ(joystick.HandlePosition(), Vec2(500, 400));
    // 10 / 100 = 0.1, less than the dead zone of 0.2.
    Input::TouchMove(4, {510, 500});
    Frames(1);
    EXPECT_EQ(joystick.Direction(), Vec2(0, 0)) << "inside the dead zone";
    Input::TouchUp(4);
    Frames(1);
    EXPECT_FALSE(joystick.IsHeld());
    EXPECT_EQ(joystick.Direction(), Vec2(0, 0));
}

TEST_F(UiTest, KeyboardAndExternalSteerFeedTheSameDeflection) {
    auto& joystick = Element<FloatingJoystick>("Joystick", {540, 960}, {1080, 1920});
    // Up and right together would be (1, 1), longer than 1. Scaled to length 1, each part is
    // sqrt(0.5), about 0.707, so a diagonal steers no harder than a single key.
    Input::KeyDown(KeyCode::W);
    Input::KeyDown(KeyCode::RightArrow);
    Frames(1);
    EXPECT_NEAR(joystick.Direction().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(joystick.Direction().y, std::sqrt(0.5f), 1e-5f);

    // No frame runs before the check: Direction answers with an external steer as soon as it is
    // set.
    JoystickState::SetExternal({0, -3});
    EXPECT_EQ(joystick.Direction(), Vec2(0, -1)) << "an external steer wins and is limited to length 1";
    // Left in place, the external steer would go on winning over the touch and the keys below.
    JoystickState::ClearExternal();

    // W and RightArrow are still down. The finger has not moved from where it landed, so the stick
    // reads zero, and that zero must win over the keys.
    Input::TouchDown(1, {500, 500});
    Frames(1);
    EXPECT_EQ(joystick.Direction(), Vec2(0, 0)) << "a held stick overrides the keys";
    Input::TouchUp(1);
    Input::KeyUp(KeyCode::W);
    Input::KeyUp(KeyCode::RightArrow);
    Frames(1);
    EXPECT_EQ(joystick.Direction(), Vec2(0, 0));
}

TEST_F(UiTest, RectanglesFollowAnchorsAndTheCanvasScale) {
    auto& rt = *canvas->GetComponent<RectTransform>();
    EXPECT_EQ(rt.CanvasRect(), (Rect{0, 0, 1080, 1920}));
    SceneObject& bar = Make("Bar", &canvas->GetTransform());
    auto& stretch = bar.AddComponent<RectTransform>();
    stretch.SetAnchorMin({0, 1});
    stretch.SetAnchorMax({1, 1});
    stretch.SetPivot({0.5f, 1});
    stretch.SetSizeDelta({-40, 200});  // 20 in from each side, 200 high, hanging from the top
    // A Rect is the lower-left corner followed by the size. The width is 1080 - 40 = 1040, and the
    // lower edge is 1920 - 200 = 1720.
    EXPECT_EQ(stretch.CanvasRect(), (Rect{20, 1720, 1040, 200}));

    // A landscape window half as high: the layout scales between the width and height ratios.
    Screen::SetSize(1920, 1080);
    // The scale is the geometric mean of the two ratios: 1920 / 1080 is about 1.778 and 1080 /
    // 1920 is 0.5625, and the root of their product is 1. A plain average would give about 1.17.
    const float scale = canvas->GetComponent<Canvas>()->ScaleFactor();
    EXPECT_NEAR(scale, std::sqrt((1920.0f / 1080) * (1080.0f / 1920)), 1e-5f);
    EXPECT_NEAR(stretch.ScreenRect().width, stretch.CanvasRect().width * scale, 1e-3f);
}

// Scaled by the shorter side, the HUD is as large on a tall phone as on a wide monitor with the same
// shorter side, and its shorter side always spans the reference's, so a top row laid out across
// 1080 units fits from 9:19.5 portrait to 16:9 landscape (the blended rule squeezes a tall phone's
// row into fewer units than it was laid out for). The mode is read from data.
TEST_F(UiTest, ScaledByTheShorterSideTheHudSpansItsReferenceAtEveryAspect) {
    LoadScene(R"({"objects": [{"name": "Hud", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "scaleMode": "ShorterSide"},
        {"type": "RectTransform"}]}]})");
    const Canvas& hud = *engine.FindObject("Hud")->GetComponent<Canvas>();
    ASSERT_EQ(hud.ScaleMode(), CanvasScaleMode::ShorterSide);
    const struct {
        int width, height;
    } screens[] = {{480, 1040}, {540, 960},   {1080, 2340}, {1000, 1000},
                   {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const auto& s : screens) {
        Screen::SetSize(s.width, s.height);
        const float shorter = static_cast<float>(std::min(s.width, s.height));
        // For 480 x 1040 the scale is 480 / 1080, about 0.444, which makes the canvas 1080 units
        // wide and 2340 high.
        EXPECT_NEAR(hud.ScaleFactor(), shorter / 1080, 1e-5f) << s.width << "x" << s.height;
        const Vec2 size = hud.Size();
        EXPECT_NEAR(std::min(size.x, size.y), 1080, 0.01f) << s.width << "x" << s.height;
    }
    // On this screen the blended scale is sqrt(480 / 1080 * 1040 / 1920), about 0.491, so the
    // fixture's canvas is about 978 units wide.
    Screen::SetSize(480, 1040);
    EXPECT_LT(canvas->GetComponent<Canvas>()->Size().x, 1000) << "the blended rule, for contrast";
}

TEST_F(UiTest, AVerticalLayoutStacksItsActiveRowsFromTheTopAndTakesInLateRows) {
    // The list fills the canvas; rows of 100 and 200 high, one switched off, then one added later.
    SceneObject& list = Make("List", &canvas->GetTransform());
    auto& area = list.AddComponent<RectTransform>();
    area.SetAnchorMin({0, 0});
    area.SetAnchorMax({1, 1});
    area.SetSizeDelta({0, 0});
    auto& layout = list.AddComponent<VerticalLayoutGroup>();

    // Rows are made 300 wide while the list is 1080 wide, so the expected rectangles show that the
    // layout sets the width and keeps just the height of a row.
    auto row = [&](const char* name, float height) -> RectTransform& {
        auto& rt = Make(name, &list.GetTransform()).AddComponent<RectTransform>();
        rt.SetSizeDelta({300, height});
        return rt;
    };
    RectTransform& first = row("First", 100);
    RectTransform& hidden = row("Hidden", 500);
    hidden.GetSceneObject().SetActive(false);
    RectTransform& second = row("Second", 200);
    // Called directly, so the result can be read without a frame. First has its lower edge at 1920
    // - 100 = 1820 and Second at 1820 - 200 = 1620. Counting the hidden row's 500 would put Second
    // at 1120.
    layout.Arrange();
    EXPECT_EQ(first.CanvasRect(), (Rect{0, 1820, 1080, 100})) << "from the top, the list's width";
    EXPECT_EQ(second.CanvasRect(), (Rect{0, 1620, 1080, 200})) << "right below, the switched-off row skipped";

    // Arrange is not called for this row; the frame has to pick it up. Its lower edge is 1620 - 50
    // = 1570.
    RectTransform& late = row("Late", 50);
    Frames(1);
    EXPECT_EQ(late.CanvasRect(), (Rect{0, 1570, 1080, 50})) << "placed at the end of its first frame";

    // Padding insets the column on every side; spacing parts the rows.
    LoadScene(R"({"objects": [{"name": "L", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "VerticalLayoutGroup", "spacing": 10, "padding": 20}],
        "children": [{"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [1, 100]}]},
                     {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [1, 100]}]}]}]})");
    Frames(1);
    SceneObject* l = engine.FindObject("L");
    ASSERT_TRUE(l);
    const Rect b = l->GetTransform().Find("B")->GetSceneObject().GetComponent<RectTransform>()->CanvasRect();
    // From the top at 1920 come the padding, A, the spacing and B itself, which leaves a lower
    // edge of 1690. The width is 1040, less the padding on both sides.
    EXPECT_EQ(b, (Rect{20, 1920 - 20 - 100 - 10 - 100, 1080 - 40, 100}));
}

TEST(InputTest, TouchPhasesShowOncePerFrameEvenForAQuickTap) {
    // There is no fixture here to reset the process-wide input, so the test does it first, and
    // again at its end for the tests that follow.
    Input::Reset();
    testing_support::TestWorld* none = nullptr;
    (void)none;
    platform::Engine engine;
    // Press and release both come before a step, yet each phase must be seen once: begun now,
    // ended after one step, gone after two. The movement made by the release, from 10 to 12, is
    // kept and shows as a delta of 2 in the ended phase.
    Input::TouchDown(7, {10, 10});
    Input::TouchUp(7, {12, 10});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a tap between frames still begins";
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(2, 0));
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0);

    // A finger that stays down is begun in its first step, stationary in a step without news, and
    // moved in the step after a move.
    Input::TouchDown(1, {0, 0});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::TouchMove(1, {5, 5});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    // A key pressed and released between steps is spread out like the quick tap: the first step
    // shows it pressed and held, the second shows the release, and in the third the release is
    // gone.
    Input::KeyDown(KeyCode::Space);
    Input::KeyUp(KeyCode::Space);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    engine.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    engine.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    Input::Reset();
}

}  // namespace
