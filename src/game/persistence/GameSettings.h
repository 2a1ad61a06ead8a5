#pragma once
// Global settings of the game, applied once at start-up by GameSettingsInitializer.
#include "platform/core/Asset.h"
#include "platform/reflect/TypeRegistry.h"

class GameSettings : public platform::Asset {
public:
    int TargetFps() const { return _targetFps; }
    int TweensCapacity() const { return _tweensCapacity; }
    int SequencesCapacity() const { return _sequencesCapacity; }

    static void Describe(platform::TypeBuilder<GameSettings>& t) {
        t.Field("TargetFps", &GameSettings::_targetFps)
            // Both are allocated up front.
            .Field("TweensCapacity", &GameSettings::_tweensCapacity, platform::FieldRange{0, 100000})
            .Field("SequencesCapacity", &GameSettings::_sequencesCapacity, platform::FieldRange{0, 100000});
    }

private:
    int _targetFps = 60;
    int _tweensCapacity = 512;
    int _sequencesCapacity = 128;
};
