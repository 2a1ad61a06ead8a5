#include "game/movement/ScriptedJoystickInput.h"

#include "platform/input/JoystickState.h"

void ScriptedJoystickInput::Describe(platform::TypeBuilder<ScriptedJoystickInput>& t) {
    t.Field("_steps", &ScriptedJoystickInput::_steps)
        .Field("_playOnStart", &ScriptedJoystickInput::_playOnStart)
        .Field("_loop", &ScriptedJoystickInput::_loop)
        .Operation("Play", &ScriptedJoystickInput::Play)
        .Operation("Stop", &ScriptedJoystickInput::Stop);
}

void ScriptedJoystickInput::Start() {
    if (_playOnStart) Play();
}

void ScriptedJoystickInput::OnDisable() {
    Stop();
}

void ScriptedJoystickInput::Play() {
    StopRoutine(_routine);
    _routine = StartRoutine(Run());
}

void ScriptedJoystickInput::Stop() {
    StopRoutine(_routine);
    Release();
}

void ScriptedJoystickInput::Release() {
    // Only a steer of our own is let go: the bot or a test may be steering instead.
    if (_steering) platform::JoystickState::ClearExternal();
    _steering = false;
    _currentStep = -1;
}

platform::Routine ScriptedJoystickInput::Run() {
    do {
        // A loop over an empty list would never wait; it simply ends.
        if (_steps.empty()) break;
        for (size_t i = 0; i < _steps.size(); ++i) {
            _currentStep = static_cast<int>(i);
            const ScriptedJoystickStep step = _steps[i];  // the list may change while we wait
            platform::JoystickState::SetExternal(step.deflection);
            _steering = true;
            co_await platform::WaitSeconds{step.duration};
        }
    } while (_loop);
    Release();
}
