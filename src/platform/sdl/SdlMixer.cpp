/*
 * Plays the game's sound clips through an SDL audio device, mixing the voices itself. Open starts
 * the device, whose callback runs Render on SDL's audio thread; Play and Stop never touch a voice
 * directly. They queue commands under a mutex, which Render takes over at the start of a buffer,
 * while channel gains pass through atomics. Clips are read from WAV files, converted to mono
 * floats at the mixer's rate and cached by recipe name. A missing device or unreadable clip leads
 * to silence and a warning, not to an error the game must handle.
 */
#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneData.h"

namespace platform {

namespace {

// Our clips are well under 100 KB; anything this big is not one of them.
constexpr std::uintmax_t kMaxWavBytes = 16u << 20;
constexpr size_t kMaxRecipeLength = 64;

// The name becomes part of a file path in ClipFile. With no dots or separators allowed, the result
// always names a file directly in the audio folder.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > kMaxRecipeLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// ALSA's own error handler, silenced.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA prints its own errors to stderr ("ALSA lib confmisc.c...:
// cannot find card '0'", nine lines and more) while SDL tries it, before our one line says there is no
// sound. SDL loads ALSA at run time, so its handler is set the same way, through the library SDL will
// get, which then stays loaded for the run. Without ALSA there is nothing to silence.
void QuietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&SilentAlsaError);
        return true;
    }();
    (void)done;
}

// Doubles from 64 and stops at 8192, so 0 gives 64, 1000 gives 1024 and 10000 gives 8192. The
// upper limit also keeps the result within the 16 bits of SDL's samples field.
int PowerOfTwoAtLeast(int n) {
    int p = 64;
    while (p < n && p < 8192) p *= 2;
    return p;
}

}  // namespace

// ---- Voices -------------------------------------------------------------------------------------

VoiceMixer::VoiceMixer(int rate, int maxVoices)
    : _rate(rate > 0 ? rate : 44100),
      _fadeFrames(std::max(1, _rate / 200)),
      _maxVoices(static_cast<size_t>(std::clamp(maxVoices, 1, 256))) {
    // Room is set aside here so that the audio thread need not allocate: Apply never lets _voices
    // grow past _maxVoices. The fade set above lasts 1/200 s, 220 frames at 44100 Hz, and is at
    // least 1 because MixVoice divides by it.
    _voices.reserve(_maxVoices);
    _commands.reserve(64);
    _taking.reserve(64);
}

void VoiceMixer::Push(Command c) {
    std::lock_guard lock(_commandsMutex);
    _commands.push_back(std::move(c));
}

void VoiceMixer::Start(std::shared_ptr<const ClipSamples> clip, const void* source, float volume, float pitch,
                       bool loop, bool oneShot, AudioChannel channel) {
    const bool audible = clip && !clip->samples.empty() && clip->rate > 0 && volume > 0 && pitch > 0 &&
                         std::isfinite(volume) && std::isfinite(pitch);
    if (!audible) {
        // Silence still ends what the source played before.
        if (!oneShot) Stop(source);
        return;
    }
    Command c;
    c.kind = Command::Kind::Start;
    // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix steps
    // by 0.5. Must be worked out before clip is moved from on the next line.
    c.step = static_cast<double>(pitch) * clip->rate / _rate;
    c.clip = std::move(clip);
    c.source = source;
    c.volume = std::min(volume, 1.f);
    c.loop = loop;
    c.oneShot = oneShot;
    c.channel = channel;
    Push(std::move(c));
}

void VoiceMixer::Stop(const void* source) {
    Command c;
    c.kind = Command::Kind::Stop;
    c.source = source;
    Push(std::move(c));
}

// Runs on the audio thread, from Render. A looping or plain start replaces what its source was
// playing, by fading it out under the new voice; a one-shot start leaves it alone, and a stop does
// not cut one-shots short.
void VoiceMixer::Apply(Command& c) {
    if (c.kind == Command::Kind::Stop || !c.oneShot) {
        // A negative fadeLeft means no fade has begun. Voices already fading are skipped, since
        // setting the count again would make them jump back to full volume.
        for (Voice& v : _voices)
            if (v.source == c.source && !v.oneShot && v.fadeLeft < 0) v.fadeLeft = _fadeFrames;
    }
    if (c.kind == Command::Kind::Stop) return;
    // Voices still fading out count towards the limit too. At the limit one is dropped at once,
    // without a fade: the oldest one-shot or, if there is none, the oldest voice.
    if (_voices.size() >= _maxVoices) {
        auto older = [](const Voice& a, const Voice& b) {
            if (a.oneShot != b.oneShot) return a.oneShot;  // one-shots give way first
            return a.order < b.order;
        };
        auto victim = std::min_element(_voices.begin(), _voices.end(), older);
        *victim = std::move(_voices.back());
        _voices.pop_back();
    }
    Voice v;
    v.clip = std::move(c.clip);
    v.source = c.source;
    v.volume = c.volume;
    v.step = c.step;
    v.loop = c.loop;
    v.oneShot = c.oneShot;
    v.channel = c.channel;
    v.order = _nextOrder++;
    _voices.push_back(std::move(v));
}

void VoiceMixer::SetChannelGain(AudioChannel channel, float gain) {
    const int c = static_cast<int>(channel);
    if (c < 0 || c >= kAudioChannelCount) return;
    // A gain that is not finite becomes 0, so it cannot spread through the mix. Relaxed order is
    // enough: each gain stands alone and guards no other data.
    _gainTarget[c].store(std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 0.f, std::memory_order_relaxed);
}

float VoiceMixer::ChannelGain(AudioChannel channel) const {
    const int c = static_cast<int>(channel);
    if (c < 0 || c >= kAudioChannelCount) return 0;
    return _gainTarget[c].load(std::memory_order_relaxed);
}

// Adds one voice to the stereo buffer, the same mono sample on both sides, and returns false once
// the voice is over. The gain moves evenly from gainFrom to gainTo across the buffer, so a level
// change makes no click. Needs frames above 0, which Render checks.
bool VoiceMixer::MixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo) {
    const std::vector<float>& s = v.clip->samples;
    const size_t n = s.size();
    const double end = static_cast<double>(n);
    const float gainStep = (gainTo - gainFrom) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        // Keeps i0 below n in the reads that follow.
        if (v.position >= end) return false;
        if (v.fadeLeft == 0) return false;
        // Linear interpolation between neighbouring samples: enough for the small pitch changes
        // the game makes.
        const size_t i0 = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        const float a = s[i0];
        // Past the last sample a loop blends into its first one and other clips into silence.
        // Between 0.4 and 0.8 at position 2.25 the result is 0.4 + 0.4 * 0.25 = 0.5.
        const float b = i0 + 1 < n ? s[i0 + 1] : (v.loop ? s[0] : 0.f);
        float x = (a + (b - a) * frac) * v.volume * (gainFrom + gainStep * static_cast<float>(i));
        if (v.fadeLeft > 0) {
            --v.fadeLeft;
            x *= static_cast<float>(v.fadeLeft) / static_cast<float>(_fadeFrames);
        }
        out[2 * i] += x;
        out[2 * i + 1] += x;
        v.position += v.step;
        // Keeps the fraction, so loops do not drift: with 4 samples, 3.5 plus a step of 1 is 4.5
        // and wraps to 0.5. fmod also copes with a step longer than the clip.
        if (v.loop && v.position >= end) v.position = std::fmod(v.position, end);
    }
    return v.position < end && v.fadeLeft != 0;
}

void VoiceMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.f);
    // Only tried: when the main thread holds the lock, its commands wait for the next buffer.
    if (_commandsMutex.try_lock()) {
        // Swapping keeps the lock short, and both vectors keep their capacity. Commands are then
        // applied in the order they were pushed, so a stop followed by a start still ends with the
        // new sound.
        _taking.swap(_commands);
        _commandsMutex.unlock();
        for (Command& c : _taking) Apply(c);
        _taking.clear();
    }
    float gainTo[kAudioChannelCount];
    for (int c = 0; c < kAudioChannelCount; ++c) gainTo[c] = _gainTarget[c].load(std::memory_order_relaxed);
    for (size_t i = 0; i < _voices.size();) {
        const int c = static_cast<int>(_voices[i].channel);
        if (MixVoice(_voices[i], out, frames, _gain[c], gainTo[c])) {
            ++i;
        } else {
            // The last voice fills the gap and i stays put, so that voice is mixed in this buffer
            // too. Position in the vector means nothing; age is kept in order.
            _voices[i] = std::move(_voices.back());
            _voices.pop_back();
        }
    }
    for (int c = 0; c < kAudioChannelCount; ++c) _gain[c] = gainTo[c];
    _sounding.store(static_cast<int>(_voices.size()), std::memory_order_relaxed);
    // Muting comes after the mix, so voices keep advancing and ending while unheard, and unmuting
    // joins them where they would have been.
    if (IsMuted()) {
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.f);
        return;
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

// ---- Clips --------------------------------------------------------------------------------------

std::filesystem::path ClipFile(const AudioClip& clip, const std::filesystem::path& assetsDir) {
    if (!PlainName(clip.Synth())) return {};
    return assetsDir / "audio" / (clip.Synth() + ".wav");
}

std::shared_ptr<const ClipSamples> LoadWavSamples(const std::filesystem::path& file, int rate,
                                                  std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxWavBytes) {
        error = ec ? ec.message() : "too large for a sound clip";
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt{};
    // Returns 0 when the file already has the wanted format, 1 when it must be converted and a
    // negative value on failure; only 1 goes through SDL_ConvertAudio.
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate);
    if (built < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return nullptr;
    }
    // SDL converts in place and may need len_mult times the input size on the way; len_cvt later
    // gives the size of the result.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    size_t bytes = length;
    if (built == 1) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = SDL_GetError();
            return nullptr;
        }
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    auto clip = std::make_shared<ClipSamples>();
    clip->rate = rate;
    clip->samples.resize(bytes / sizeof(float));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    // A float file may hold anything; the mix expects [-1,1].
    for (float& x : clip->samples) x = std::isfinite(x) ? std::clamp(x, -1.f, 1.f) : 0.f;
    return clip;
}

// ---- The device ---------------------------------------------------------------------------------

SdlMixer::SdlMixer(SdlMixerOptions options)
    : _options(std::move(options)), _voices(_options.rate, _options.maxVoices) {}

SdlMixer::~SdlMixer() {
    // Closing waits for a running callback, so the voices are not mixed while they go.
    if (_device) SDL_CloseAudioDevice(_device);
    // Balances the SDL_InitSubSystem in Open, which creates the mixer only after that call has
    // succeeded.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlMixer> SdlMixer::Open(SdlMixerOptions options) {
    // Said once per run: a machine without sound stays without it.
    static std::atomic<bool> warned{false};
    auto noSound = [](const char* what) {
        if (!warned.exchange(true))
            log::Warn("No sound: {} ({}); the game plays on silently", what, SDL_GetError());
    };
    options.rate = std::clamp(options.rate, 8000, 192000);
    options.bufferFrames = PowerOfTwoAtLeast(options.bufferFrames);
    if (options.assetsDir.empty()) options.assetsDir = SceneData::DataRoot();
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noSound("no audio driver");
        return nullptr;
    }
    // From here on the mixer owns the audio subsystem, so the early return below also quits it.
    // The options were adjusted before this, so the voices and the device use the same rate.
    std::unique_ptr<SdlMixer> mixer(new SdlMixer(std::move(options)));
    SDL_AudioSpec want{};
    want.freq = mixer->_options.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(mixer->_options.bufferFrames);
    want.callback = [](void* self, Uint8* stream, int length) { Callback(self, stream, length); };
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    mixer->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!mixer->_device) {
        noSound("no audio device");
        return nullptr;
    }
    // SDL opens devices paused; callbacks begin with this call.
    SDL_PauseAudioDevice(mixer->_device, 0);
    log::Info("Sound: {} Hz stereo through the '{}' driver", want.freq, SDL_GetCurrentAudioDriver());
    return mixer;
}

void SdlMixer::Callback(void* self, uint8_t* stream, int length) {
    auto* mixer = static_cast<SdlMixer*>(self);
    // SDL counts bytes, Render counts stereo frames of 8 bytes: 8192 bytes are 1024 frames.
    mixer->_voices.Render(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

std::shared_ptr<const ClipSamples> SdlMixer::SamplesFor(const AudioClip& clip) {
    const std::string& recipe = clip.Synth();
    if (auto found = _clips.find(recipe); found != _clips.end()) return found->second;
    std::shared_ptr<const ClipSamples> samples;
    const std::filesystem::path file = ClipFile(clip, _options.assetsDir);
    if (file.empty()) {
        log::Warn("Sound clip '{}' has no usable recipe name ('{}'); it stays silent", clip.Name(), recipe);
    } else {
        std::string error;
        samples = LoadWavSamples(file, _voices.Rate(), error);
        if (!samples)
            log::Warn("Sound clip '{}': cannot read {}: {}; it stays silent", clip.Name(), file.string(),
                      error);
    }
    // Failures are cached as null too, so a bad clip is tried and warned about once, not at every
    // play.
    _clips.emplace(recipe, samples);
    return samples;
}

bool SdlMixer::Preload(const AudioClip& clip) {
    return SamplesFor(clip) != nullptr;
}

void SdlMixer::PreloadAll() {
    std::vector<AudioClip*> clips;
    AssetDatabase::Instance().FindAll(clips);
    for (AudioClip* clip : clips) Preload(*clip);
}

void SdlMixer::Play(const AudioPlay& play) {
    if (!play.clip || !play.source) return;
    // A null result is passed on as well: Start then still ends what the source was playing,
    // unless this is a one-shot.
    _voices.Start(SamplesFor(*play.clip), play.source, play.volume, play.pitch, play.loop, play.oneShot,
                  play.channel);
}

void SdlMixer::ApplyLevels(const AudioLevels& levels) {
    _voices.SetMuted(levels.muted);
    _voices.SetChannelGain(AudioChannel::Effects, levels.effects);
    _voices.SetChannelGain(AudioChannel::Music, levels.music);
}

void SdlMixer::Stop(const AudioSource& source) {
    // The address serves only as a key to compare with; the voices never read through it.
    _voices.Stop(&source);
}

bool InstallSdlMixer(SdlMixerOptions options) {
    std::unique_ptr<SdlMixer> mixer = SdlMixer::Open(std::move(options));
    if (!mixer) return false;
    // Reads the files before the mixer goes into use, so the first play of a preloaded clip does
    // not wait for the disk.
    mixer->PreloadAll();
    Audio::SetMixer(std::move(mixer));
    return true;
}

}  // namespace platform
