/*
 * Turns what sources and game code ask for into plays handed to the one current mixer, and keeps
 * the process-wide mixer, levels and haptic state in function-local statics. A source packs its
 * fields into an AudioPlay and hears nothing back, so it works out whether it is still playing
 * from the real-time clock and the length set at the start. Enabling a play-on-awake source only
 * queues it; the start comes later through PlayOnAwakeNow.
 */
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationSystem.h"

namespace platform {

// ---- Mixers -------------------------------------------------------------------------------------

namespace {
NullMixer& DefaultMixer() {
    static NullMixer mixer;
    return mixer;
}
std::unique_ptr<Mixer>& InstalledMixer() {
    static std::unique_ptr<Mixer> mixer;
    return mixer;
}
AudioLevels& CurrentLevels() {
    static AudioLevels levels;
    return levels;
}
}  // namespace

Mixer& Audio::GetMixer() {
    Mixer* m = InstalledMixer().get();
    return m ? *m : DefaultMixer();
}

void Audio::SetMixer(std::unique_ptr<Mixer> mixer) {
    // Destroys the mixer installed before, so a reference to it from GetMixer must not be kept
    // across this call.
    InstalledMixer() = std::move(mixer);
    GetMixer().ApplyLevels(CurrentLevels());
}

void Audio::SetLevels(const AudioLevels& levels) {
    AudioLevels& current = CurrentLevels();
    current = levels;
    // NaN becomes silence; other values are clamped, so 1.5 is kept as 1.
    current.effects = std::isnan(levels.effects) ? 0.f : Clamp01(levels.effects);
    current.music = std::isnan(levels.music) ? 0.f : Clamp01(levels.music);
    GetMixer().ApplyLevels(current);
}

const AudioLevels& Audio::Levels() {
    return CurrentLevels();
}

NullMixer& Audio::Null() {
    return DefaultMixer();
}

void NullMixer::Play(const AudioPlay& play) {
    // A reused slot still holds an older play, so every field is written below, and a missing clip
    // or source clears its name.
    Record& r = _plays.AddSlot();
    // Assigned into the reused record's strings, which keep their room.
    if (play.clip)
        r.clip.assign(play.clip->Name());
    else
        r.clip.clear();
    if (play.source)
        r.source.assign(play.source->GetSceneObject().Name());
    else
        r.source.clear();
    r.volume = play.volume;
    r.loop = play.loop;
    r.oneShot = play.oneShot;
    r.channel = play.channel;
    r.frame = Time::FrameCount();
}

void NullMixer::Stop(const AudioSource&) {
    ++_stops;
}

// ---- Clips --------------------------------------------------------------------------------------

void AudioClip::Describe(TypeBuilder<AudioClip>& t) {
    t.Field("length", &AudioClip::_length).Field("synth", &AudioClip::_synth);
}

// ---- Sources ------------------------------------------------------------------------------------

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("loop", &AudioSource::_loop)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("mute", &AudioSource::_mute)
        .Field("channel", &AudioSource::_channel)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("SetVolume", &AudioSource::SetVolume);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.f : Clamp01(volume);
}

void AudioSource::Play() {
    AudioClip* clip = _clip.Get();
    if (!clip) return;
    // Asked before the start time is overwritten: a restart ends the pass still sounding, while
    // one that ran out needs no Stop.
    if (IsPlaying()) Audio::GetMixer().Stop(*this);
    _playing = true;
    _startedAt = Time::RealtimeSinceStartupDouble();
    // A pitch of 2 plays the clip in half the time; a zero or negative pitch is held as silence
    // that never ends by itself, like a stopped tape.
    _playingLength = _pitch > 0 && !_loop ? clip->Length() / _pitch : -1;
    AudioPlay play;
    play.source = this;
    play.clip = clip;
    // Clamped again because data fills the field directly, past SetVolume.
    play.volume = _mute ? 0.f : Clamp01(_volume);
    play.pitch = _pitch;
    play.loop = _loop;
    play.channel = _channel;
    Audio::GetMixer().Play(play);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    AudioPlay play;
    play.source = this;
    play.clip = clip;
    // The scale has no upper limit: volume 0.5 at scale 3 gives 1.5. A negative or NaN scale fails
    // the comparison and gives 0.
    play.volume = _mute ? 0.f : Clamp01(_volume) * (volumeScale > 0 ? volumeScale : 0.f);
    play.pitch = _pitch;
    play.oneShot = true;
    play.channel = _channel;
    Audio::GetMixer().Play(play);
}

void AudioSource::Stop() {
    // Read before the flag is cleared, or IsPlaying would be false and the mixer would not be
    // told.
    const bool sounding = IsPlaying();
    _playing = false;
    if (sounding) Audio::GetMixer().Stop(*this);
}

bool AudioSource::IsPlaying() const {
    if (!_playing) return false;
    if (_playingLength < 0) return true;
    // Nothing clears _playing when a clip runs out, so the clock decides. A clip of length 0 is
    // over at once.
    return Time::RealtimeSinceStartupDouble() - _startedAt < _playingLength;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    const bool sounding = IsPlaying();
    _loop = loop;
    if (!sounding) return;
    const AudioClip* clip = _clip.Get();
    const double pass = clip && _pitch > 0 ? clip->Length() / _pitch : 0;
    // A pass of 0 means no clip or no positive pitch; it plays until stopped, which also keeps the
    // division below from dividing by zero.
    if (loop || pass <= 0) {
        _playingLength = -1;
    } else {
        const double elapsed = Time::RealtimeSinceStartupDouble() - _startedAt;
        // Rounds up to the end of the current pass, counted from the original start: with a 2 s
        // pass and 5 s elapsed, floor(2.5) + 1 = 3 passes, so it ends at 6 s.
        _playingLength = static_cast<float>((std::floor(elapsed / pass) + 1) * pass);
    }
}

void AudioSource::OnEnable() {
    if (_playOnAwake) PresentationSystem::Get().QueuePlayOnAwake(*this);
}

void AudioSource::OnDisable() {
    Stop();
}

// Everything is checked again, since the source may have been switched off, disabled or started by
// hand while it was queued.
void AudioSource::PlayOnAwakeNow() {
    if (_playOnAwake && IsActiveAndEnabled() && !IsPlaying()) Play();
}

// ---- Haptics ------------------------------------------------------------------------------------

namespace {
struct HapticState {
    bool enabled = true;
    std::function<void(HapticKind)> backend;
    RecentLog<Haptics::Record> recent{32};
};
HapticState& Haptic() {
    static HapticState s;
    return s;
}
}  // namespace

void Haptics::LightTap() {
    HapticState& s = Haptic();
    if (!s.enabled) return;
    // Logged before the backend is called, so a pulse counts even with none set.
    s.recent.Add({HapticKind::LightTap, Time::FrameCount()});
    if (s.backend) s.backend(HapticKind::LightTap);
}

void Haptics::SetEnabled(bool enabled) {
    Haptic().enabled = enabled;
}
bool Haptics::Enabled() {
    return Haptic().enabled;
}
void Haptics::SetBackend(std::function<void(HapticKind)> backend) {
    Haptic().backend = std::move(backend);
}
uint64_t Haptics::Count() {
    return Haptic().recent.Total();
}
const RecentLog<Haptics::Record>& Haptics::Recent() {
    return Haptic().recent;
}
// Forgets the pulses and their count; the backend and the enabled setting stay.
void Haptics::Clear() {
    Haptic().recent.Clear();
}

}  // namespace platform
