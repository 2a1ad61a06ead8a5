#include "platform/runtime/EngineSystems.h"

#include "platform/core/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/PresentationSystem.h"
#include "platform/tween/TweenEngine.h"

namespace platform {

void InstallEngineSystems(Engine& engine) {
    engine.AddSystem<TweenEngine>();
    // Its hook runs inside each fixed step, after the FixedUpdate hooks.
    engine.AddSystem<PhysicsWorld>();
    // Before presentation, so agents have moved when the animators read their speed.
    engine.AddSystem<NavigationSystem>();

    // Last: its animation-phase hook must follow every other system's.
    engine.AddSystem<PresentationSystem>();
}

}  // namespace platform
