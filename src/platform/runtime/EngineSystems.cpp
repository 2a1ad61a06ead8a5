#include "platform/runtime/EngineSystems.h"

#include "platform/core/Engine.h"
#include "platform/render/PresentationSystem.h"
#include "platform/tween/TweenEngine.h"

namespace platform {

void InstallEngineSystems(Engine& engine) {
    engine.AddSystem<TweenEngine>();

    // ---- Physics and navigation go here, in this order -----------------------------------------
    // engine.AddSystem<PhysicsWorld>();       // after the tweens
    // engine.AddSystem<NavigationSystem>();   // after physics; before presentation, so agents have
    //                                         // moved when the animators read their speed

    // Last: its animation-phase hook must follow every other system's.
    engine.AddSystem<PresentationSystem>();
}

}  // namespace platform
