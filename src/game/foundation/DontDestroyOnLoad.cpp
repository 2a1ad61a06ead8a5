/*
 * Hands this component's scene object to the current engine at creation.
 */
#include "game/foundation/DontDestroyOnLoad.h"

#include "platform/core/Engine.h"

void DontDestroyOnLoad::Awake() {
    platform::Engine::Current().DontDestroyOnLoad(GetSceneObject());
}
