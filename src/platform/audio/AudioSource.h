#pragma once
// Plays clips at an object. Play() plays the source's own clip (once, or looping); PlayOneShot plays
// any clip over whatever is playing, at a scale of the source's volume. Sounds run in real time, so
// slowing the game down does not stretch them.
//
// With playOnAwake the clip starts whenever the object becomes active — not at once but in the
// frame's animation phase (the next frame's, for an activation after it), so a creation hook on the
// same object can still switch it off, as pooled effects do.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class AudioSource : public Behaviour {
public:
    AudioClip* Clip() const { return _clip.Get(); }
    void SetClip(AudioClip* clip) { _clip.Reset(clip); }
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0,1]
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    bool Loop() const { return _loop; }
    // While playing: switching looping off lets the current pass finish.
    void SetLoop(bool loop);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    // Effects (the default) or music: which of the player's levels it follows.
    AudioChannel Channel() const { return _channel; }
    void SetChannel(AudioChannel channel) { _channel = channel; }

    // From the start; without a clip, nothing happens.
    void Play();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    void Stop();
    // The source's own clip, started by Play and not yet over (one-shots not counted).
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    // Called by the presentation system when the activation that enabled the source is over.
    void PlayOnAwakeNow();

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    Ref<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _mute = false;
    AudioChannel _channel = AudioChannel::Effects;

    bool _playing = false;
    double _startedAt = 0;     // real time since start-up
    float _playingLength = 0;  // seconds from _startedAt; negative: until stopped
};

}  // namespace platform
