#pragma once
// Feeds a character's animator the speed its movement controller reports, so the walk cycle keeps
// pace with the feet: a character standing still sets it to 0, one slowing down on arrival lowers it
// with its agent's speed.
#include <string>

#include "game/movement/ICharacterMovementController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterAnimationController : public platform::Behaviour {
public:
    // Finds the movement controller on the configured object.
    void Awake() override;
    // Hashes the parameter name once.
    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder<CharacterAnimationController>& t);

private:
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::SceneObject> _characterControllerObject;
    std::string _speedParameterName;
    platform::Ref<ICharacterMovementController> _controller;
    int _speedParamHash = 0;
};
