#pragma once
// The settings panel the HUD's gear opens: a toggle each for the music, the sound effects and
// vibration. Whenever the panel shows, its toggles show the player's settings (PlayerSettings); a tap
// on one changes that setting, which is applied and kept at once. The M key changes them under an open
// panel too, and the toggles follow.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Selectable.h"

class UI_SettingsPanel : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The toggles as the settings are now.
    void Show();
    // The toggles the scene's data names, for a panel put together in code; set while it is shut.
    void SetToggles(platform::Toggle* music, platform::Toggle* effects, platform::Toggle* vibration) {
        _musicToggle.Reset(music);
        _effectsToggle.Reset(effects);
        _vibrationToggle.Reset(vibration);
    }

    static void Describe(platform::TypeBuilder<UI_SettingsPanel>& t) {
        t.Field("_musicToggle", &UI_SettingsPanel::_musicToggle, platform::Required)
            .Field("_effectsToggle", &UI_SettingsPanel::_effectsToggle, platform::Required)
            .Field("_vibrationToggle", &UI_SettingsPanel::_vibrationToggle, platform::Required);
    }

private:
    void OnMusic(bool on);
    void OnEffects(bool on);
    void OnVibration(bool on);
    void OnSettingsChanged(bool music, bool effects, bool vibration);

    platform::Ref<platform::Toggle> _musicToggle;
    platform::Ref<platform::Toggle> _effectsToggle;
    platform::Ref<platform::Toggle> _vibrationToggle;
};
