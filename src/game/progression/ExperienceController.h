#pragma once
// A building that a level opens: the level's scene event calls UnlockBuilding, which takes the lock
// away and puts out the building's purchase pad.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class Demo_MoneyCollector;

class ExperienceController : public platform::Behaviour {
public:
    void UnlockBuilding();

    static void Describe(platform::TypeBuilder<ExperienceController>& t);

private:
    // Shown while the building is locked.
    platform::Ref<platform::SceneObject> _lockObject;
    platform::Ref<Demo_MoneyCollector> _moneyCollector;
};
