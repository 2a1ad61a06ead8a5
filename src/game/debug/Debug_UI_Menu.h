#pragma once
// The testers' menu. Its main tab sets the game's time scale and reloads the game (saving first) or
// wipes the save and reloads; its resources tab has one row per saved resource, with an amount field
// and an add button. The typed amounts are remembered between launches in the preferences under
// SETTINGS_STORE_KEY, apart from the save, so wiping the save keeps them.
//
// The menu's buttons call IncrementTimeScale, ReloadApplication and ClearApplicationData through their
// onClick events; the rows' buttons call Debug_UI_ResourceView.AddResource.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/economy/ResourceSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Selectable.h"

class Debug_UI_ResourceView;

namespace platform {
class KeyValueStore;
}

class Debug_UI_Menu : public platform::Behaviour {
public:
    static constexpr const char* SETTINGS_STORE_KEY = "Debug_SaveData";

    // What the menu remembers: the amount text typed for each resource id. Stored as compact JSON,
    // {"ResourcesAddAmounts":{"money":"100"}}.
    struct Debug_MenuSaveData {
        std::map<std::string, std::string> ResourcesAddAmounts;

        // The record in `text`, or nothing when there is none (empty text, JSON null) or the text is
        // not a JSON object (logged). Inside a readable object, a missing or unreadable
        // ResourcesAddAmounts is an empty one and entries that are not text are skipped (logged);
        // numbers and flags are taken as their text.
        static std::optional<Debug_MenuSaveData> FromJson(std::string_view text);
        std::string ToJson() const;

        static void Describe(platform::TypeBuilder<Debug_MenuSaveData>& t) {
            t.Field("ResourcesAddAmounts", &Debug_MenuSaveData::ResourcesAddAmounts);
        }
    };

    Debug_MenuSaveData SaveData;

    void Awake() override;

    void Load();
    void Save();
    void InitializeResourcesTab();
    void InitializeMainTab();

    void IncrementTimeScale();
    void ReloadApplication();
    void ClearApplicationData();

    // The whole text (spaces around it allowed, a leading + or -) as a number, or nothing. A time
    // scale must also be finite and not negative: "nan", "inf" and "-1" are not time scales.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseTimeScale(std::string_view text);
    // The shortest text that reads back as the same number ("2", "2.5").
    static std::string FormatFloat(float value);

    // The preferences of the data directory the game runs on.
    static platform::KeyValueStore& Store();

    platform::InputField* TimeScaleInputField() const { return _timeScaleInputField.Get(); }
    ResourceSystem* GetResourceSystem() const { return _resourceSystem.Get(); }

    static void Describe(platform::TypeBuilder<Debug_UI_Menu>& t);

private:
    void OnTimeScaleTextChanged(std::string text);

    int _defaultResourceAddAmount = 0;
    platform::Ref<ResourceSystem> _resourceSystem;
    platform::Ref<Debug_UI_ResourceView> _resourceView;
    platform::Ref<platform::Transform> _resourceViewContainer;
    platform::Ref<platform::InputField> _timeScaleInputField;
};
