#pragma once
// A building that a level opens: the level's scene event calls UnlockBuilding, which takes the lock
// away and puts out the building's purchase pad. A level reached in an earlier run raises no event
// again, so the building also opens at start when the player's level is already at
// `_openFromLevelIndex` (when set): otherwise a pad not yet bought would be gone after a restart.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class Demo_MoneyCollector;

class ExperienceController : public platform::Behaviour {
public:
    void UnlockBuilding();

    void Start() override;

    static void Describe(platform::TypeBuilder<ExperienceController>& t);

private:
    // Shown while the building is locked.
    platform::Ref<platform::SceneObject> _lockObject;
    platform::Ref<Demo_MoneyCollector> _moneyCollector;
    // The level index whose level-up opens the building; -1 when only the scene event does.
    int _openFromLevelIndex = -1;
};
