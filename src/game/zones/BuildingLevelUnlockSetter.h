#pragma once
// Writes the player level a locked building needs on the building's label, the number in yellow bold.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"

class BuildingLevelUnlockSetter : public platform::Behaviour {
public:
    void Start() override;

    void Configure(int unlockedOnLevel, platform::TextLabel* text) {
        _unlockedOnLevel = unlockedOnLevel;
        _text.Reset(text);
    }

    static void Describe(platform::TypeBuilder<BuildingLevelUnlockSetter>& t) {
        t.Field("_unlockedOnLevel", &BuildingLevelUnlockSetter::_unlockedOnLevel)
            .Field("_text", &BuildingLevelUnlockSetter::_text);
    }

private:
    int _unlockedOnLevel = 2;
    platform::Ref<platform::TextLabel> _text;
};
