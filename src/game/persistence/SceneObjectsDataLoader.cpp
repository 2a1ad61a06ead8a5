#include "game/persistence/SceneObjectsDataLoader.h"

#include <vector>

#include "game/persistence/ILoadable.h"
#include "platform/core/Engine.h"

void SceneObjectsDataLoader::Awake() {
    // Inactive objects too: a locked table is often switched off until its unlock restores it.
    std::vector<ILoadable*> loadables;
    platform::Engine::Current().FindAll<ILoadable>(loadables, /*includeInactive=*/true);
    for (ILoadable* loadable : loadables) loadable->Load();
}
