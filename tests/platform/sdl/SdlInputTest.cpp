// The window's SDL events as the game feels them: through Input's touches and keys to the one
// joystick deflection. The events are filled in by hand; SDL is never started.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/JoystickState.h"
#include "platform/present/PresentFixture.h"
#include "platform/sdl/SdlInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using namespace platform;

namespace {

// Finger positions are fractions of the window, 0 to 1, with y counted from the top. A finger is
// known by its device and its id together, so tests can reuse one id on a second device.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Mouse positions are in pixels from the top left, unlike the fractions of a finger event. A which
// of SDL_TOUCH_MOUSEID marks a press that SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// state holds the buttons that are down during the motion; 0 means the mouse moves with nothing
// pressed.
SDL_Event MouseMotion(int x, int y, Uint32 state = SDL_BUTTON_LMASK, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The scancode is the key's place on the keyboard and sym the letter printed there. Most tests
// leave sym unknown, which works only as long as keys are read by their place.
SDL_Event Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event has a small fixed buffer; SDL_strlcpy cuts a longer text to fit and still ends it
    // with a zero.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// A portrait screen with a full-screen floating joystick on a pixel-sized canvas, as the game has.
class SdlInputTest : public PresentTest {
protected:
    SdlInput input;
    FloatingJoystick* joystick = nullptr;
    SceneObject* canvas = nullptr;

    void SetUp() override {
        PresentTest::SetUp();
        canvas = &Make("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject& o = Make("Joystick", &canvas->GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        // Anchored to all four corners of the canvas, the joystick can be pressed anywhere on the
        // screen.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        joystick = &o.AddComponent<FloatingJoystick>();
        // With a range of 100 pixels, a drag of n pixels gives a deflection of n / 100, and 1 is
        // the most it reaches.
        joystick->SetHandleRange(100);
        Frames(1);
    }
    // Drops the result of HandleEvent. Tests that care whether an event was used or ignored call
    // HandleEvent themselves.
    void Send(const SDL_Event& e) { input.HandleEvent(e); }
    Vec2 Deflection() const { return JoystickState::Deflection(); }
};

TEST_F(SdlInputTest, AFingerDraggedRightSteersRightFromWhereItWentDown) {
    // On the 1080 by 1920 screen this is x = 0.5 * 1080 = 540 and, turned over to count from the
    // bottom, y = (1 - 0.75) * 1920 = 480.
    Send(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.75f));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(540, 480)) << "screen pixels from the bottom left";
    EXPECT_TRUE(joystick->IsHeld());
    EXPECT_EQ(joystick->Origin(), Vec2(540, 480));

    Send(Finger(SDL_FINGERMOTION, 42, 0.55f, 0.75f));  // 54 px right
    Frames(1);
    EXPECT_NEAR(Deflection().x, 0.54f, 1e-4f);
    EXPECT_NEAR(Deflection().y, 0, 1e-4f);

    Send(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.70f));  // up the screen: SDL's y goes down
    Frames(1);
    // 0.05 of the height is 96 pixels, so the deflection is 0.96. It is positive because up is
    // positive for the game.
    EXPECT_NEAR(Deflection().y, 0.96f, 1e-3f);

    Send(Finger(SDL_FINGERUP, 42, 0.5f, 0.70f));
    Frames(1);
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(Deflection(), Vec2(0, 0));
    EXPECT_EQ(input.HeldFingers(), 0);
}

TEST_F(SdlInputTest, TheMouseIsOneFingerAndTheMouseSdlMakesFromATouchIsNotASecond) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 1000));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, SdlInput::kMouseFingerId);
    // The mouse's y is turned over like a finger's: 1920 - 1000 = 920.
    EXPECT_EQ(joystick->Origin(), Vec2(300, 920));
    Send(MouseMotion(380, 1000));
    Frames(1);
    // 380 - 300 = 80 pixels to the right, out of a range of 100.
    EXPECT_NEAR(Deflection().x, 0.8f, 1e-4f);

    Send(MouseMotion(300, 1000, 0));  // hovering, or released out of our sight: the press is over
    // The button is down again in this event, but no press came before it, so it must not start a
    // touch of its own.
    Send(MouseMotion(900, 1000));
    Frames(1);
    EXPECT_FALSE(joystick->IsHeld()) << "motion without a press does not steer";
    // A touch that has just ended may still be listed in the frame that reports its end, so the
    // count is read one frame later.
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    // A finger on a touch screen: SDL reports the finger and then a made-up mouse press for it.
    Send(Finger(SDL_FINGERDOWN, 1, 0.2f, 0.5f));
    // The same point as the finger above, 0.2 * 1080 = 216 and 0.5 * 1920 = 960. Were it taken,
    // one finger would count as two touches.
    EXPECT_FALSE(input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 216, 960, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(input.HandleEvent(MouseMotion(400, 960, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID)));
    // ...and, the other way round, made-up touches for a real mouse.
    EXPECT_FALSE(input.HandleEvent(Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID)));
    // Only the left button acts as a finger.
    EXPECT_FALSE(input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(input.HeldFingers(), 1);
}

TEST_F(SdlInputTest, KeysSteerByTheirPlaceOnTheKeyboardAndRepeatsAreDropped) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    const Case cases[] = {{SDL_SCANCODE_W, KeyCode::W},
                          {SDL_SCANCODE_A, KeyCode::A},
                          {SDL_SCANCODE_S, KeyCode::S},
                          {SDL_SCANCODE_D, KeyCode::D},
                          {SDL_SCANCODE_UP, KeyCode::UpArrow},
                          {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
                          {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
                          {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
                          {SDL_SCANCODE_SPACE, KeyCode::Space},
                          {SDL_SCANCODE_RETURN, KeyCode::Return},
                          {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
                          {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
                          {SDL_SCANCODE_TAB, KeyCode::Tab},
                          {SDL_SCANCODE_F1, KeyCode::F1}};
    // Each key is released before the next is pressed, so no key's result depends on another.
    // GetKeyDown and GetKeyUp tell of a change, so they are read in the frame right after the
    // event.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        Send(Key(SDL_KEYDOWN, c.code));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_FALSE(input.HandleEvent(Key(SDL_KEYDOWN, c.code, SDLK_UNKNOWN, true)));
        Send(Key(SDL_KEYUP, c.code));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
    // A key without a KeyCode in the game's table is reported as not used.
    EXPECT_FALSE(input.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_F5)));

    // W on an AZERTY keyboard is where Z is printed: the place counts, not the letter.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z));
    Frames(1);
    EXPECT_EQ(Deflection(), Vec2(0, 1));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    Frames(1);
    // Up and right together would have a length of about 1.41; the deflection is brought back to
    // length 1, so each part is about 0.707 and diagonals are no faster.
    EXPECT_NEAR(Deflection().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(Deflection().y, std::sqrt(0.5f), 1e-5f);
    Send(Key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));
    Frames(1);
    EXPECT_EQ(Deflection(), Vec2(0, 0));
}

TEST_F(SdlInputTest, MTogglesTheSoundAndIsNoSteeringKey) {
    int toggles = 0;
    EXPECT_TRUE(input.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m)))
        << "without a toggle set: no effect";
    input.SetMuteToggle([&] { ++toggles; });
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, true));  // held: repeats do not flip it back and forth
    Send(Key(SDL_KEYUP, SDL_SCANCODE_M, SDLK_m));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m));
    // Two presses after the toggle was set. The M pressed before it was never released, yet the
    // next press counts, so only the event's repeat flag tells a held key from a new press.
    EXPECT_EQ(toggles, 2);
}

TEST_F(SdlInputTest, AFocusedTextFieldTakesTheTypingAndTheKeysStopSteering) {
    SceneObject& o = Make("Name", &canvas->GetTransform());
    o.AddComponent<RectTransform>();
    auto& field = o.AddComponent<InputField>();
    std::string ended;
    field.onEndEdit.AddListener(this, &ended, [&](std::string text) { ended = text; });
    int toggles = 0;
    input.SetMuteToggle([&] { ++toggles; });
    EXPECT_FALSE(input.HandleEvent(Text("x"))) << "no field has the focus";

    field.Click();
    // A key press and the text it types arrive as separate events. The press alone must add
    // nothing to the field, or each letter would appear twice.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w));
    Send(Text("w"));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m));
    Send(Text("m"));
    Send(Text("\xC3\xA9"));  // é: two bytes, one character
    Frames(1);
    EXPECT_EQ(field.Text(), "wm\xC3\xA9");
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(Deflection(), Vec2(0, 0));
    // Deletes the é as a whole, both its bytes, leaving "wm"; the repeat after it leaves "w".
    // Repeats that steering drops are used by the field.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true));  // held: it goes on deleting
    EXPECT_EQ(field.Text(), "w");
    Send(Key(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w));
    // Return ends the edit: the field gives up the focus and its listener gets the final text.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "w");

    // F1 closes the debug menu whose field has the focus: it reaches the game, and types nothing.
    field.Click();
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
    EXPECT_EQ(field.Text(), "w");
    Send(Key(SDL_KEYUP, SDL_SCANCODE_F1, SDLK_F1));
    // The focus must be given up here, or the W below would go to the field again instead of
    // steering.
    field.EndEdit();

    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w));
    Frames(1);
    EXPECT_EQ(Deflection(), Vec2(0, 1)) << "with the edit over, W walks again";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return)) << "the Return that ended the edit was the field's";
}

TEST_F(SdlInputTest, WithTwoFingersTheFirstSteersAndFingersKeepTheirOwnIds) {
    Send(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 5, 0.75f, 0.5f, 8));  // the same SDL id on another touch device
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    // The ids the game sees are the input's own, since the two fingers share SDL's id 5 and only
    // differ in their device.
    const int first = Input::GetTouch(0).fingerId;
    const int second = Input::GetTouch(1).fingerId;
    EXPECT_NE(first, second);
    EXPECT_NE(first, SdlInput::kMouseFingerId);

    Send(Finger(SDL_FINGERMOTION, 5, 0.75f, 0.1f, 8));              // the second finger swipes far up
    // 100 pixels as a fraction of the width, so exactly the full range to the left. The other
    // finger's swipe must not show in the deflection.
    Send(Finger(SDL_FINGERMOTION, 5, 0.25f - 100.f / 1080, 0.5f));  // the first one left
    Frames(1);
    EXPECT_NEAR(Deflection().x, -1, 1e-4f);
    EXPECT_NEAR(Deflection().y, 0, 1e-4f);

    // The first lifts and comes down again: a new touch with a new id, never the old one's.
    Send(Finger(SDL_FINGERUP, 5, 0.2f, 0.5f));
    Frames(1);
    Send(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f));
    Frames(1);
    // With the first finger gone the second one is at index 0, so the new touch is at index 1.
    const Touch* again = Input::FindTouch(Input::GetTouch(1).fingerId);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->fingerId, first);
    EXPECT_NE(again->fingerId, second);
    // The second finger is still where it swiped to: 0.75 * 1080 = 810 and (1 - 0.1) * 1920 =
    // 1728.
    EXPECT_NEAR(Input::FindTouch(second)->position.x, 810, 1e-3f);
    EXPECT_NEAR(Input::FindTouch(second)->position.y, 1728, 1e-3f);
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverythingButTheBotsSteer) {
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    Frames(1);
    ASSERT_TRUE(joystick->IsHeld());
    ASSERT_TRUE(Input::GetKey(KeyCode::A));

    // From here on the input forgets the finger and the key, though SDL has sent no release for
    // either.
    EXPECT_TRUE(input.HandleEvent(FocusLost()));
    Frames(1);
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A)) << "readers see the key go up";
    EXPECT_EQ(Deflection(), Vec2(0, 0));
    EXPECT_EQ(input.HeldFingers(), 0);

    // What SDL still says about the old finger after the focus came back means nothing now.
    EXPECT_FALSE(input.HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.9f, 0.5f)));
    EXPECT_FALSE(input.HandleEvent(Finger(SDL_FINGERUP, 1, 0.9f, 0.5f)));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);

    // A deflection set from outside replaces the player's and belongs to no finger or key, so
    // letting go of those leaves it alone.
    JoystickState::SetExternal({0, 1});
    Send(FocusLost());
    Frames(1);
    EXPECT_EQ(Deflection(), Vec2(0, 1)) << "the autoplay bot does not depend on the window's focus";
    // The external deflection is shared by the whole program and would steer in later tests if it
    // stayed set.
    JoystickState::ClearExternal();
}

}  // namespace
