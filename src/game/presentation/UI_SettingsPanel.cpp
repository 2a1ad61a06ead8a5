/*
 * Keeps three toggles and the player's settings in step while the panel is enabled. A tap runs
 * from the toggle through its handler to a setter of PlayerSettings; a change announced by
 * OnChanged comes back through OnSettingsChanged to the toggles. OnDisable undoes the
 * subscriptions of OnEnable.
 */
#include "game/presentation/UI_SettingsPanel.h"

#include "game/foundation/KelvoLogger.h"
#include "game/foundation/PlayerSettings.h"

void UI_SettingsPanel::OnEnable() {
    if (platform::Toggle* t = _musicToggle.Get())
        t->onValueChanged.AddListener(this, &UI_SettingsPanel::OnMusic);
    if (platform::Toggle* t = _effectsToggle.Get())
        t->onValueChanged.AddListener(this, &UI_SettingsPanel::OnEffects);
    if (platform::Toggle* t = _vibrationToggle.Get())
        t->onValueChanged.AddListener(this, &UI_SettingsPanel::OnVibration);
    if (PlayerSettings* settings = PlayerSettings::TryGet())
        settings->OnChanged.Subscribe(this, &UI_SettingsPanel::OnSettingsChanged);
    else
        KelvoLogger::Warning("The settings panel has no settings to show", &GetSceneObject());
    // OnChanged tells only of changes from here on, so values altered while the panel was disabled
    // are fetched once.
    Show();
}

void UI_SettingsPanel::OnDisable() {
    // Removal goes through the current references, so they must still name the toggles that
    // OnEnable subscribed to; a toggle replaced in between would keep its listener.
    if (platform::Toggle* t = _musicToggle.Get())
        t->onValueChanged.RemoveListener(this, &UI_SettingsPanel::OnMusic);
    if (platform::Toggle* t = _effectsToggle.Get())
        t->onValueChanged.RemoveListener(this, &UI_SettingsPanel::OnEffects);
    if (platform::Toggle* t = _vibrationToggle.Get())
        t->onValueChanged.RemoveListener(this, &UI_SettingsPanel::OnVibration);
    if (PlayerSettings* settings = PlayerSettings::TryGet())
        settings->OnChanged.Unsubscribe(this, &UI_SettingsPanel::OnSettingsChanged);
}

void UI_SettingsPanel::Show() {
    const PlayerSettings* settings = PlayerSettings::TryGet();
    // Without settings the toggles stay as they were.
    if (!settings) return;
    OnSettingsChanged(settings->Music(), settings->Effects(), settings->Vibration());
}

// Takes all three values together, so a change to one setting rewrites the other toggles too.
void UI_SettingsPanel::OnSettingsChanged(bool music, bool effects, bool vibration) {
    // Without notifying: showing a setting is not changing it.
    if (platform::Toggle* t = _musicToggle.Get()) t->SetIsOnWithoutNotify(music);
    if (platform::Toggle* t = _effectsToggle.Get()) t->SetIsOnWithoutNotify(effects);
    if (platform::Toggle* t = _vibrationToggle.Get()) t->SetIsOnWithoutNotify(vibration);
}

void UI_SettingsPanel::OnMusic(bool on) {
    if (PlayerSettings* settings = PlayerSettings::TryGet()) settings->SetMusic(on);
}
void UI_SettingsPanel::OnEffects(bool on) {
    if (PlayerSettings* settings = PlayerSettings::TryGet()) settings->SetEffects(on);
}
void UI_SettingsPanel::OnVibration(bool on) {
    if (PlayerSettings* settings = PlayerSettings::TryGet()) settings->SetVibration(on);
}
