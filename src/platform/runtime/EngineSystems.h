#pragma once
// The systems every Engine runs with, installed in one fixed order right after the Engine is made.
// The game's installer (InstallGameSystems) calls it before adding the game's own; the engine's tests
// call it directly, as does any code that makes its own Engine and needs tweens or presentation
// components. Each system is then reached through its own T::Get() / T::TryGet().
namespace platform {

class Engine;

// Adds, in this order (scripts/check-order holds the installer and each system's frame hook to it):
//   1. TweenEngine          (Tweens phase)
//   2. PhysicsWorld         (Physics phase: inside each fixed step, after the FixedUpdate hooks)
//   3. NavigationSystem     (Animation phase)
//   4. PresentationSystem   (Animation phase)
// Hooks of one phase run in the order their systems were added, so navigation agents move before the
// animators (in the presentation system) evaluate them. The Engine destroys its systems newest first,
// after every scene object has had its destroy hooks. The frame's clocks (Time) are not a system: the
// Engine itself resets and advances them.
void InstallEngineSystems(Engine& engine);

}  // namespace platform
