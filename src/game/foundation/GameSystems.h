#pragma once
// The systems every Engine of the game runs with: the engine's own (platform::InstallEngineSystems),
// then the game's, which hook no frame phase but belong to one engine all the same. The app's session,
// the game's test worlds and anything else that runs game code on an Engine call it right after making
// the Engine.
namespace platform {
class Engine;
}

// Calls platform::InstallEngineSystems first, then adds, in this order (scripts/check-order holds the
// installer to it):
//   1. GameplayEvents     (no phase: raised where things happen)
//   2. GameplayCounters   (no phase: listens to the GameplayEvents before it)
//   3. PlayerSettings     (no phase: the player's sound and vibration settings)
void InstallGameSystems(platform::Engine& engine);
