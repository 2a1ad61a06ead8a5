#pragma once
// Sound in a window: the mixer that plays the game's clips through the SDL audio device.
//
// A clip's sound is the WAV file its recipe made: assets/audio/<synth>.wav (tools/synth-sounds writes
// them). Each file is read once, at its first play or by Preload, and kept for the whole run.
//
// The main thread never touches what the audio thread mixes: plays, stops and the mute travel as
// commands through a short lock that the audio thread only tries, so a busy main thread can delay
// a sound by one buffer but never stall the device.
//
// Without an audio device (CI, a machine without sound) Open says so once and gives nothing, and
// the NullMixer stays the process's mixer: the game plays on in silence.
//
// SDL stays out of this header: the game includes it without seeing SDL.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform {

// A clip's sound ready for mixing: mono float samples in [-1,1] at `rate` frames a second.
struct ClipSamples {
    std::vector<float> samples;
    int rate = 44100;

    float Seconds() const {
        return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0;
    }
};

// The mixing itself, without a device, so it can be listened to in tests. Start, Stop and SetMuted
// may be called from any thread; Render belongs to the one thread that feeds the device.
class VoiceMixer {
public:
    explicit VoiceMixer(int rate = 44100, int maxVoices = 32);

    // A source's own clip (oneShot false) replaces what that source played before; one-shots play
    // over everything. Silent plays (no samples, volume or pitch at or below 0) are dropped. When all
    // voices sound, the oldest one-shot (or else the oldest voice) gives way.
    void Start(std::shared_ptr<const ClipSamples> clip, const void* source, float volume, float pitch,
               bool loop, bool oneShot, AudioChannel channel = AudioChannel::Effects);
    // Ends the source's own clip (with a few milliseconds' fade, so it does not click); its one-shots
    // play out.
    void Stop(const void* source);
    // Muted, nothing is heard but the voices go on, so a loop is where it would be when the sound comes
    // back.
    void SetMuted(bool muted) { _muted.store(muted, std::memory_order_relaxed); }
    bool IsMuted() const { return _muted.load(std::memory_order_relaxed); }
    // A channel's level in [0,1], for what sounds on it now and later. A change glides over one
    // buffer rather than jumping, so switching the music off mid-note does not click.
    void SetChannelGain(AudioChannel channel, float gain);
    float ChannelGain(AudioChannel channel) const;

    // Writes `frames` frames of interleaved stereo into `out`.
    void Render(float* out, int frames);

    int Rate() const { return _rate; }
    // Voices sounding after the last Render.
    int Sounding() const { return _sounding.load(std::memory_order_relaxed); }

    // Frames of the fade at a stop.
    int FadeFrames() const { return _fadeFrames; }

private:
    struct Command {
        enum class Kind { Start, Stop } kind = Kind::Start;
        std::shared_ptr<const ClipSamples> clip;
        const void* source = nullptr;  // only compared, never followed
        float volume = 1;
        double step = 1;  // clip frames per output frame
        bool loop = false;
        bool oneShot = false;
        AudioChannel channel = AudioChannel::Effects;
    };
    struct Voice {
        std::shared_ptr<const ClipSamples> clip;
        const void* source = nullptr;
        float volume = 1;
        double step = 1;
        double position = 0;
        bool loop = false;
        bool oneShot = false;
        int fadeLeft = -1;  // frames of fade-out left; -1 while not stopping
        uint64_t order = 0;
        AudioChannel channel = AudioChannel::Effects;
    };

    void Apply(Command& c);
    void Push(Command c);
    // Mixes one voice into out, its level gliding from gainFrom to gainTo; false once it is over.
    bool MixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo);

    const int _rate;
    const int _fadeFrames;
    std::mutex _commandsMutex;
    std::vector<Command> _commands;  // written under the lock
    std::vector<Command> _taking;    // the audio thread's, swapped with _commands
    std::vector<Voice> _voices;      // the audio thread's
    size_t _maxVoices;
    uint64_t _nextOrder = 0;
    std::atomic<bool> _muted{false};
    std::atomic<int> _sounding{0};
    std::atomic<float> _gainTarget[kAudioChannelCount] = {1.f, 1.f};
    float _gain[kAudioChannelCount] = {1.f, 1.f};  // the audio thread's, where the last buffer ended
};

// Reads a WAV file into mono float samples at `rate` (downmixed and resampled as needed). Returns
// null and says why in `error` for a missing, oversized or unreadable file.
std::shared_ptr<const ClipSamples> LoadWavSamples(const std::filesystem::path& file, int rate,
                                                  std::string& error);

// Where a clip's sound lies: <assetsDir>/audio/<synth>.wav. Empty for a clip without a recipe or with
// a recipe that is not a plain name (letters, digits, '_' and '-'), so data can never point the mixer
// at a file outside the audio folder.
std::filesystem::path ClipFile(const AudioClip& clip, const std::filesystem::path& assetsDir);

struct SdlMixerOptions {
    // Where assets/audio is looked for; empty: the data root the scenes load from.
    std::filesystem::path assetsDir;
    int rate = 44100;
    int bufferFrames = 512;  // about 12 ms at 44.1 kHz
    int maxVoices = 32;
};

class SdlMixer final : public Mixer {
public:
    // Opens the default audio device (stereo float at options.rate). Null, with one warning per run,
    // when there is none.
    static std::unique_ptr<SdlMixer> Open(SdlMixerOptions options = {});
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    void Play(const AudioPlay& play) override;
    void Stop(const AudioSource& source) override;
    // The master mute and the channels' levels.
    void ApplyLevels(const AudioLevels& levels) override;
    bool IsMuted() const { return _voices.IsMuted(); }

    // Reads the clip's sound now rather than at its first play. False when it has none.
    bool Preload(const AudioClip& clip);
    // Preloads every clip of the asset database.
    void PreloadAll();

    const VoiceMixer& Voices() const { return _voices; }

private:
    explicit SdlMixer(SdlMixerOptions options);
    static void Callback(void* self, uint8_t* stream, int length);
    std::shared_ptr<const ClipSamples> SamplesFor(const AudioClip& clip);

    SdlMixerOptions _options;
    uint32_t _device = 0;
    VoiceMixer _voices;
    // By recipe; null for a recipe whose file could not be read (said once).
    std::unordered_map<std::string, std::shared_ptr<const ClipSamples>> _clips;
};

// Makes an SdlMixer the process's mixer when a device opens; otherwise the NullMixer stays. Returns
// whether sound is on.
bool InstallSdlMixer(SdlMixerOptions options = {});

}  // namespace platform
