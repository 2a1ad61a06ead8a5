#pragma once
// Applies the GameSettings asset when the start scene is created: the tween pools' sizes, then the
// target frame rate.
#include "game/persistence/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class GameSettingsInitializer : public platform::Behaviour {
public:
    void Awake() override;

    static void Describe(platform::TypeBuilder<GameSettingsInitializer>& t) {
        t.Field("_settings", &GameSettingsInitializer::_settings, platform::Required);
    }

private:
    platform::Ref<GameSettings> _settings;
};
