/*
 * Keeps the play state of an effect as a few flags and timestamps, with no update per frame. Play,
 * Stop, Pause and Clear change that state through ForEach, on this system alone or on its children
 * too. Elapsed derives the time played from the game clock whenever someone asks, and IsPlaying
 * and PlaybackTime build on it. The two counters only grow, so a reader notices a restart or a
 * clear by comparing with the value it saw last.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Time.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::_duration)
        .Field("loop", &ParticleSystem::_loop)
        .Field("playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("startColor", &ParticleSystem::_startColor)
        .Field("startSize", &ParticleSystem::_startSize)
        .Field("startSpeed", &ParticleSystem::_startSpeed)
        .Field("startLifetime", &ParticleSystem::_startLifetime)
        .Field("burstCount", &ParticleSystem::_burstCount)
        .Field("rateOverTime", &ParticleSystem::_rateOverTime)
        .Field("gravityModifier", &ParticleSystem::_gravityModifier)
        .Operation("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
        .Operation("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
        .Operation("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause))
        .Operation("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // On an inactive object the search finds nothing, not even this one; this one goes first then.
    // An effect is played on every hit and explosion, so the search makes no list.
    const SceneObject& object = GetSceneObject();
    if (!object.ActiveInHierarchy() || IsDestroyRequested()) f(*this);
    object.ForEachComponentInChildren<ParticleSystem>(f, false);
}

double ParticleSystem::Elapsed() const {
    if (!_started) return 0;
    // While paused only the saved part counts. Started at 10 and paused at 10.4, it saves 0.4;
    // resumed at 12, it gives 0.4 + 0.3 = 0.7 at 12.3.
    double e = _elapsedBefore + (_paused ? 0 : Time::GameTimeDouble() - _startedAt);
    if (!_loop && e > _duration) e = _duration;
    return e;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p._started && p._paused && !p._loop && p.Elapsed() < p._duration) {
            // Resuming a paused effect goes on where it stopped.
            p._paused = false;
            p._startedAt = Time::GameTimeDouble();
            return;
        }
        p._started = true;
        p._paused = false;
        p._startedAt = Time::GameTimeDouble();
        p._elapsedBefore = 0;
        ++p._playCount;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p._started = false;
        p._paused = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (!p._started || p._paused) return;
        // Elapsed must be read before the flag is set, since a paused system no longer counts the
        // running stretch.
        p._elapsedBefore = p.Elapsed();
        p._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        p._started = false;
        p._paused = false;
        p._elapsedBefore = 0;
        ++p._clearCount;
    });
}

bool ParticleSystem::IsPlaying() const {
    if (!_started || _paused) return false;
    // Elapsed is capped at the duration, so a finished effect compares equal and is not playing.
    return _loop || Elapsed() < _duration;
}

float ParticleSystem::PlaybackTime() const {
    return static_cast<float>(Elapsed());
}

void ParticleSystem::OnEnable() {
    // Starts this system alone; each child follows its own flag when it is enabled.
    if (_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Particles vanish with their object; they do not resume where they were.
    _started = false;
    _paused = false;
    ++_clearCount;
}

}  // namespace platform
