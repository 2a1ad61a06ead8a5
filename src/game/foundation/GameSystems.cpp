/*
 * Adds the engine's systems before the game's; GameplayCounters looks up GameplayEvents in its
 * constructor, so it has to follow it.
 */
#include "game/foundation/GameSystems.h"

#include "game/foundation/GameplayCounters.h"
#include "game/foundation/GameplayEvents.h"
#include "game/foundation/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/runtime/EngineSystems.h"

void InstallGameSystems(platform::Engine& engine) {
    platform::InstallEngineSystems(engine);
    engine.AddSystem<GameplayEvents>();
    engine.AddSystem<GameplayCounters>();
    engine.AddSystem<PlayerSettings>();
}
