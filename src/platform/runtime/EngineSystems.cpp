#include "platform/runtime/EngineSystems.h"

#include "platform/core/Engine.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/PresentationSystem.h"
#include "platform/tween/TweenEngine.h"

namespace platform {

void InstallEngineSystems(Engine& engine) {
    engine.AddSystem<TweenEngine>();

    // ---- Physics goes here, before navigation ---------------------------------------------------
    // engine.AddSystem<PhysicsWorld>();
    // Before presentation, so agents have moved when the animators read their speed.
    engine.AddSystem<NavigationSystem>();

    // Last: its animation-phase hook must follow every other system's.
    engine.AddSystem<PresentationSystem>();
}

}  // namespace platform
