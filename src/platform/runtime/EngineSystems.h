#pragma once
// The systems every Engine of the game runs with, installed in one fixed order right after the Engine
// is made. The app's session and the tests' worlds call it; so does any code that makes its own Engine
// and needs tweens or presentation components.
namespace platform {

class Engine;

// Adds, in this order:
//   1. TweenEngine          (tween phase)
//   2. physics              (physics phase)      } added here by the modules that bring them
//   3. navigation           (animation phase)    }
//   4. PresentationSystem   (animation phase)
// Hooks of one phase run in the order their systems were added, so navigation agents move before the
// animators (in the presentation system) evaluate them. The Engine destroys its systems newest first,
// after every scene object has had its destroy hooks. The frame's clocks (Time) are not a system: the
// Engine itself resets and advances them.
void InstallEngineSystems(Engine& engine);

}  // namespace platform
