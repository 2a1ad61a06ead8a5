#pragma once
// Switches the look of the surroundings with the enemy-car stage: every `_loopInterval` consecutive
// stages share one of the environments, and after the last environment the first comes back.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class EnvironmentChanger : public platform::Behaviour {
public:
    // Shows the environment of stage `levelIndex` and hides every other one.
    void ChangeEnvironment(int levelIndex);
    // Which environment that is; -1 when there are none.
    int EnvironmentIndexFor(int levelIndex) const;

    static void Describe(platform::TypeBuilder<EnvironmentChanger>& t) {
        t.Field("_environments", &EnvironmentChanger::_environments)
            .Field("_loopInterval", &EnvironmentChanger::_loopInterval)
            .Operation("ChangeEnvironment", &EnvironmentChanger::ChangeEnvironment);
    }

private:
    std::vector<platform::Ref<platform::SceneObject>> _environments;
    int _loopInterval = 0;
};
