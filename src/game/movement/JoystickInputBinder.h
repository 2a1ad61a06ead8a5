#pragma once
// Copies the stick's deflection into a shared input asset every frame, and zeroes the asset when it
// is switched on or off, so a character never keeps walking on stale input.
#include "game/movement/JoystickInputSO.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/FloatingJoystick.h"

class JoystickInputBinder : public platform::Behaviour {
public:
    // After the on-screen joystick and any scripted steering, before the providers that read the
    // asset, so the stick moves the character in the same frame.
    static constexpr int kPriority = -900;
    int StartupPriority() const override { return kPriority; }

    static void Describe(platform::TypeBuilder<JoystickInputBinder>& t);

    void OnEnable() override { ResetInput(); }
    void OnDisable() override { ResetInput(); }
    void Update() override;

    void ResetInput();

    void SetInput(JoystickInputSO* input) { _input.Reset(input); }
    void SetJoystick(platform::FloatingJoystick* joystick) { _joystick.Reset(joystick); }

protected:
    platform::Ref<platform::FloatingJoystick> _joystick;
    platform::Ref<JoystickInputSO> _input;
};
