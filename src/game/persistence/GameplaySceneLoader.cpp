/*
 * Requests the scene at build index 2 as soon as Start runs.
 */
#include "game/persistence/GameplaySceneLoader.h"

#include "platform/core/Engine.h"

void GameplaySceneLoader::Start() {
    platform::Engine::Current().LoadScene(kGameplaySceneBuildIndex);
}
