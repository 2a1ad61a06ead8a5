#pragma once
// Where sounds go. The game's audio sources hand every play to the process's mixer: the SDL mixer in
// a window, the NullMixer (the default) headless. The NullMixer plays nothing and records the last
// plays, so tests can hear what the game played.
//
// Every source plays on a channel, effects or music, and the player's settings set each channel's
// level and the master mute (Audio::SetLevels). Levels act on what is already sounding too, so a
// music loop switched off and on again goes on where it would be.
#include <memory>
#include <string>

#include "platform/audio/RecentLog.h"

namespace platform {

class AudioClip;
class AudioSource;

enum class AudioChannel { Effects, Music };
inline constexpr int kAudioChannelCount = 2;

// What the player's settings make of each channel: 0 is silent, 1 as the sources ask.
struct AudioLevels {
    float effects = 1;
    float music = 1;
    bool muted = false;

    float Of(AudioChannel channel) const {
        if (muted) return 0;
        return channel == AudioChannel::Music ? music : effects;
    }
    bool operator==(const AudioLevels&) const = default;
};

struct AudioPlay {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    float volume = 1;  // effective: source volume, times the one-shot scale, 0 when muted
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    AudioChannel channel = AudioChannel::Effects;
};

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual void Play(const AudioPlay& play) = 0;
    // Ends what a source plays with Play (its one-shots play out).
    virtual void Stop(const AudioSource& source) = 0;
    // The player's levels; a mixer that plays nothing may ignore them.
    virtual void ApplyLevels(const AudioLevels&) {}
};

class NullMixer final : public Mixer {
public:
    struct Record {
        std::string clip;    // the clip's name
        std::string source;  // the name of the source's object
        float volume = 1;
        bool loop = false;
        bool oneShot = false;
        AudioChannel channel = AudioChannel::Effects;
        uint64_t frame = 0;
    };

    void Play(const AudioPlay& play) override;
    void Stop(const AudioSource& source) override;

    const RecentLog<Record>& Plays() const { return _plays; }
    uint64_t StopCount() const { return _stops; }
    void Clear() {
        _plays.Clear();
        _stops = 0;
    }

private:
    RecentLog<Record> _plays{64};
    uint64_t _stops = 0;
};

class Audio {
public:
    static Mixer& GetMixer();
    // Null goes back to the default NullMixer. The new mixer is given the current levels.
    static void SetMixer(std::unique_ptr<Mixer> mixer);
    // The player's levels, for every mixer from now on (the process keeps them until changed).
    static void SetLevels(const AudioLevels& levels);
    static const AudioLevels& Levels();
    // The default mixer, whether or not it is the current one.
    static NullMixer& Null();
};

}  // namespace platform
