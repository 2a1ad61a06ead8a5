#include "game/foundation/PlayerSettings.h"

#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"
#include "platform/storage/KeyValueStore.h"

namespace {

bool ReadFlag(const platform::KeyValueStore& store, const char* key) {
    // Only "false" turns a setting off: a value the game never wrote falls back to on.
    return store.GetString(key, "true") != "false";
}

}  // namespace

PlayerSettings::PlayerSettings(platform::Engine&) {}

PlayerSettings::~PlayerSettings() {
    platform::Audio::SetLevels({});
    platform::Haptics::SetEnabled(true);
}

void PlayerSettings::Load(const std::filesystem::path& file) {
    // The file's one store in this process: the testers' menu keeps its amounts in the same file, and
    // two stores of it would each write back only their own keys.
    _store = &platform::KeyValueStore::At(file);
    _music = ReadFlag(*_store, kMusicKey);
    _effects = ReadFlag(*_store, kEffectsKey);
    _vibration = ReadFlag(*_store, kVibrationKey);
    Apply();
}

void PlayerSettings::SetMusic(bool on) {
    Change(_music, on);
}
void PlayerSettings::SetEffects(bool on) {
    Change(_effects, on);
}
void PlayerSettings::SetVibration(bool on) {
    Change(_vibration, on);
}

void PlayerSettings::ToggleMute() {
    const bool anySound = _music || _effects;
    if (_music == !anySound && _effects == !anySound) return;
    _music = _effects = !anySound;
    Apply();
    Save();
    OnChanged.Invoke(_music, _effects, _vibration);
}

void PlayerSettings::Change(bool& setting, bool on) {
    if (setting == on) return;
    setting = on;
    Apply();
    Save();
    OnChanged.Invoke(_music, _effects, _vibration);
}

void PlayerSettings::Apply() const {
    platform::AudioLevels levels;
    levels.music = _music ? 1.f : 0.f;
    levels.effects = _effects ? 1.f : 0.f;
    platform::Audio::SetLevels(levels);
    platform::Haptics::SetEnabled(_vibration);
}

void PlayerSettings::Save() {
    if (!_store) return;
    _store->SetString(kMusicKey, _music ? "true" : "false");
    _store->SetString(kEffectsKey, _effects ? "true" : "false");
    _store->SetString(kVibrationKey, _vibration ? "true" : "false");
    // A failure is logged by the store and stays pending; the next change tries again.
    _store->Save();
}
