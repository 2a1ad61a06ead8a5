#pragma once
// Turns the shared joystick input into a direction and an intensity for a walking character,
// relative to the main camera: pushing the stick up walks away from the camera.
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/JoystickInputSO.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class DirectionalMovementInputProvider : public platform::Behaviour {
public:
    // After the binder has filled the asset, before the controllers move.
    static constexpr int kPriority = -800;
    int StartupPriority() const override { return kPriority; }

    static void Describe(platform::TypeBuilder<DirectionalMovementInputProvider>& t);

    void Update() override;

    void SetInput(JoystickInputSO* input) { _input.Reset(input); }
    void SetTarget(CharacterControllerDirection* target) { _target.Reset(target); }
    CharacterControllerDirection* Target() const { return _target.Get(); }
    bool AccountsForCameraRotation() const { return _accountForCameraRotation; }

protected:
    platform::Ref<JoystickInputSO> _input;
    platform::Ref<CharacterControllerDirection> _target;
    bool _accountForCameraRotation = true;
};
