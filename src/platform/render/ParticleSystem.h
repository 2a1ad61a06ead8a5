#pragma once
// A particle effect. Headless it is its playing state only: when it was started, how long it has
// played, whether it still emits. The renderer draws bursts from that state; game code starts and
// stops effects (muzzle flashes, explosions, pickup sparkles) and asks whether one is still going.
//
// What it looks like is data too: a burst of burstCount particles at the start and rateOverTime
// more per second while it emits, each flying off at startSpeed in a random direction (upwards
// mostly), pulled down by gravityModifier times the world's gravity, shrinking and fading over
// startLifetime seconds. Particles already flying when it stops live out their lifetime.
//
// It plays for `duration` seconds of game time and then stops, unless it loops. With playOnAwake it
// starts every time its object becomes active, as pooled effects expect. Play and Stop act on the
// particle systems of the active children too, so a compound effect is one call.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class ParticleSystem : public Behaviour {
public:
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds < 0 ? 0 : seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // From the start: playing an effect that is already playing restarts it.
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    // Stops and forgets what was emitted.
    void Clear() { Clear(true); }
    void Clear(bool withChildren);

    bool IsPlaying() const;  // started, not stopped, not paused, not past its duration
    bool IsPaused() const { return _paused; }
    // Seconds played since the last Play, paused time not counted; stops growing at the end.
    float PlaybackTime() const;
    // How many times it was started: the renderer begins a new burst when this changes.
    uint64_t PlayCount() const { return _playCount; }
    // How many times what was emitted was forgotten (Clear, deactivation).
    uint64_t ClearCount() const { return _clearCount; }

    const platform::Color& StartColor() const { return _startColor; }
    void SetStartColor(const platform::Color& c) { _startColor = c; }
    float StartSize() const { return _startSize; }
    void SetStartSize(float size) { _startSize = size < 0 ? 0 : size; }
    float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float speed) { _startSpeed = speed; }
    float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds < 0 ? 0 : seconds; }
    int BurstCount() const { return _burstCount; }
    void SetBurstCount(int count) { _burstCount = count < 0 ? 0 : count; }
    float RateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float rate) { _rateOverTime = rate < 0 ? 0 : rate; }
    float GravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float g) { _gravityModifier = g; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<ParticleSystem>& t);

private:
    template <class F>
    void ForEach(bool withChildren, F f);
    double Elapsed() const;

    float _duration = 1;
    bool _loop = false;
    bool _playOnAwake = true;

    bool _started = false;
    bool _paused = false;
    double _startedAt = 0;      // game time of the last start or resume
    double _elapsedBefore = 0;  // played before the last pause
    uint64_t _playCount = 0;
    uint64_t _clearCount = 0;

    platform::Color _startColor{1.0f, 0.82f, 0.35f, 1};
    float _startSize = 0.25f;
    float _startSpeed = 3;
    float _startLifetime = 0.6f;
    int _burstCount = 16;
    float _rateOverTime = 0;
    float _gravityModifier = 0.5f;
};

}  // namespace platform
