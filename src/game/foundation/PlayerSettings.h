#pragma once
// The player's settings: music, sound effects and vibration, each on or off. They live in the
// preferences file (Preferences.json) in the data directory, so a setting, and the M key's mute, outlast
// the run. A missing or damaged file means everything on (the damaged file is kept aside by the store).
//
// One per engine. Until Load names the file (the app does, once it has settled on the data directory)
// the settings are the defaults and nothing is written, so test worlds and tools never touch a player's
// preferences. Every change is applied at once (the process's audio levels and vibration), written at
// once (crash-safe, through the store's atomic write) and raised as OnChanged.
#include <filesystem>
#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/events/Event.h"

namespace platform {
class Engine;
class KeyValueStore;
}  // namespace platform

class PlayerSettings final : public platform::EngineSystemOf<PlayerSettings> {
public:
    // The preferences' keys; a value is "true" or "false", anything else reads as the default.
    static constexpr const char* kMusicKey = "settings_music";
    static constexpr const char* kEffectsKey = "settings_effects";
    static constexpr const char* kVibrationKey = "settings_vibration";

    explicit PlayerSettings(platform::Engine& engine);
    // Gives the process its default sound and vibration back, so the next engine starts from its own
    // settings, not from this one's.
    ~PlayerSettings() override;
    PlayerSettings(const PlayerSettings&) = delete;
    PlayerSettings& operator=(const PlayerSettings&) = delete;

    // Reads the settings from `file` and applies them.
    void Load(const std::filesystem::path& file);
    bool Loaded() const { return _store != nullptr; }

    bool Music() const { return _music; }
    bool Effects() const { return _effects; }
    bool Vibration() const { return _vibration; }
    void SetMusic(bool on);
    void SetEffects(bool on);
    void SetVibration(bool on);
    // The M key: all sound off, or back on when it is all off already. Vibration is left alone.
    void ToggleMute();

    // (music, effects, vibration) after a change the player made.
    platform::Event<bool, bool, bool> OnChanged;

private:
    void Change(bool& setting, bool on);
    void Apply() const;
    void Save();

    bool _music = true;
    bool _effects = true;
    bool _vibration = true;
    platform::KeyValueStore* _store = nullptr;
};
