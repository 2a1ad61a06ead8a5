#pragma once
// Restarts the game inside the running process, for testers: everything kept across scenes (the save
// system under _persistentObjectsParent, and whatever else asked to survive scene loads) is destroyed
// and the first scene is loaded again, so the whole start-up runs anew and reads the save file again.
// The handler's own object survives scene changes until then.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class Debug_ReloadHandler : public platform::Behaviour {
public:
    void Awake() override;

    // Takes effect at the end of the frame. Everything that goes is switched off at once, so nothing
    // of it (the auto-save above all) runs in the rest of the frame: a save written after a wipe would
    // bring the wiped progress back.
    static void ForceReloadApplication();

    static void Describe(platform::TypeBuilder<Debug_ReloadHandler>& t) {
        t.Field("_persistentObjectsParent", &Debug_ReloadHandler::_persistentObjectsParent);
    }

private:
    platform::Ref<platform::SceneObject> _persistentObjectsParent;
    static inline platform::Ref<Debug_ReloadHandler> _instance;
};
