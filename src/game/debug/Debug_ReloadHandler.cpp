#include "game/debug/Debug_ReloadHandler.h"

#include <vector>

#include "game/foundation/KelvoLogger.h"
#include "platform/core/Engine.h"

void Debug_ReloadHandler::Awake() {
    _instance.Reset(this);
    platform::Engine::Current().DontDestroyOnLoad(GetSceneObject());
}

void Debug_ReloadHandler::ForceReloadApplication() {
    Debug_ReloadHandler* handler = _instance.Get();
    if (!handler) {
        KelvoLogger::Warning(std::string("There is no Debug_ReloadHandler: the game cannot be reloaded"));
        return;
    }
    platform::Engine& engine = platform::Engine::Current();
    std::vector<platform::Ref<platform::SceneObject>> doomed;
    if (platform::SceneObject* parent = handler->_persistentObjectsParent.Get()) doomed.emplace_back(parent);
    // Others may have asked to survive scene loads on their own (the analytics manager does); left
    // alive they would carry the old session into the new one.
    for (platform::SceneObject* root : engine.PersistentScene().Roots()) doomed.emplace_back(root);
    doomed.emplace_back(&handler->GetSceneObject());
    for (const auto& object : doomed) {
        if (!object) continue;
        object->SetActive(false);
        platform::Engine::Destroy(*object);
    }
    _instance.Reset();
    engine.LoadScene(0);
}
