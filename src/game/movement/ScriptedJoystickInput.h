#pragma once
// Steers the stick from scene data: a list of deflections, each held for a number of seconds of game
// time, fed to the shared joystick as an external steer (which wins over touches and keys while it
// lasts). Demonstration scenes walk the officer with it; the camera-relative provider turns the
// deflections into walking directions exactly as it does for a player's thumb. When the list runs
// out (or the component is switched off) the stick is let go.
//
//   {"type": "ScriptedJoystickInput", "_playOnStart": true, "_loop": false,
//    "_steps": [{"deflection": [0, 1], "duration": 2}, {"deflection": [1, 0], "duration": 1.5}]}
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

struct ScriptedJoystickStep {
    platform::Vec2 deflection{0, 0};  // cut to length 1 by the joystick
    float duration = 0;               // seconds of game time; at least one frame

    static void Describe(platform::TypeBuilder<ScriptedJoystickStep>& t) {
        t.Field("deflection", &ScriptedJoystickStep::deflection)
            .Field("duration", &ScriptedJoystickStep::duration);
    }
};

class ScriptedJoystickInput : public platform::Behaviour {
public:
    // Before the binder copies the stick into the input asset.
    static constexpr int kPriority = -950;
    int StartupPriority() const override { return kPriority; }

    static void Describe(platform::TypeBuilder<ScriptedJoystickInput>& t);

    void Start() override;
    void OnDisable() override;

    // From the first step; a script already running starts over.
    void Play();
    // Lets the stick go at once.
    void Stop();
    bool IsPlaying() const { return _routine.IsRunning(); }
    // The step being held, or -1 when not playing.
    int CurrentStep() const { return IsPlaying() ? _currentStep : -1; }

    void SetSteps(std::vector<ScriptedJoystickStep> steps) { _steps = std::move(steps); }
    void SetLoop(bool loop) { _loop = loop; }

protected:
    std::vector<ScriptedJoystickStep> _steps;
    bool _playOnStart = true;
    bool _loop = false;

private:
    platform::Routine Run();
    void Release();

    platform::RoutineHandle _routine;
    int _currentStep = -1;
    bool _steering = false;
};
