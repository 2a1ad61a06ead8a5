#pragma once
// Moves on from the start scene, once the save system in it has started, to the gameplay scene.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class GameplaySceneLoader : public platform::Behaviour {
public:
    static constexpr int kGameplaySceneBuildIndex = 2;

    void Start() override;

    static void Describe(platform::TypeBuilder<GameplaySceneLoader>&) {}
};
