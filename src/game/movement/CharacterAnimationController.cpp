/*
 * Copies the movement controller's current speed into one animator parameter on every update.
 * Awake resolves the controller and Start the parameter's hash; Update relies on both.
 */
#include "game/movement/CharacterAnimationController.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/TypeRegistry.h"

void CharacterAnimationController::Describe(platform::TypeBuilder<CharacterAnimationController>& t) {
    t.Field("_animator", &CharacterAnimationController::_animator)
        .Field("_characterControllerObject", &CharacterAnimationController::_characterControllerObject)
        .Field("_speedParameterName", &CharacterAnimationController::_speedParameterName);
}

void CharacterAnimationController::Awake() {
    platform::SceneObject* object = _characterControllerObject.Get();
    // The lookup goes through the interface, so whichever kind of movement controller the object
    // carries will do.
    if (object) _controller.Reset(object->GetComponent<ICharacterMovementController>());
    if (!_controller) {
        KelvoLogger::Warning("CharacterAnimationController finds no movement controller", &GetSceneObject());
    }
}

void CharacterAnimationController::Start() {
    _speedParamHash = platform::Animator::StringToHash(_speedParameterName);
}

void CharacterAnimationController::Update() {
    platform::Animator* animator = _animator.Get();
    const ICharacterMovementController* controller = _controller.Get();
    // With either one missing, the parameter simply keeps its last value.
    if (!animator || !controller) return;
    // Using the stored hash avoids hashing the name again every frame.
    animator->SetFloat(_speedParamHash, controller->CurrentMoveSpeed());
}
