#include "game/movement/JoystickInputBinder.h"

#include "platform/input/JoystickState.h"

void JoystickInputBinder::Describe(platform::TypeBuilder<JoystickInputBinder>& t) {
    t.Field("_joystick", &JoystickInputBinder::_joystick)
        .Field("_input", &JoystickInputBinder::_input)
        .Operation("ResetInput", &JoystickInputBinder::ResetInput);
}

void JoystickInputBinder::Update() {
    JoystickInputSO* input = _input.Get();
    if (!input) return;
    // The on-screen stick reports the shared deflection (touch, keyboard or an external steer); a
    // scene without one (headless runs, the bot) reads that same deflection directly.
    const platform::FloatingJoystick* joystick = _joystick.Get();
    input->UpdateInput(joystick ? joystick->Direction() : platform::JoystickState::Deflection());
}

void JoystickInputBinder::ResetInput() {
    if (JoystickInputSO* input = _input.Get()) input->UpdateInput({0, 0});
}
