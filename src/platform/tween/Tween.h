#pragma once
// Tweens: values that move to a goal over time on their own, and sequences that arrange them.
//
//   Tween t = DOLocalJump(coin.GetTransform(), slot, 1.0f, 1, 0.5f).SetEase(Ease::Linear);
//   Sequence flight = NewSequence();
//   flight.Append(t).Join(DOLocalRotate(coin.GetTransform(), {0, 0, 0}, 0.5f));
//   flight.OnComplete([this] { Landed(); });
//
// A tween plays from the next tween step (the frame phase after the Update hooks) and is disposed of
// when it completes, unless it is kept (SetAutoKill(false)). Its start values are read when it first
// starts, after its delay. It advances in game time unless SetUpdate(true) makes it ignore the time
// scale. Tween and Sequence are small handles into the engine's pools: keep them across frames freely;
// once the tween is killed or recycled the handle reads inactive and every call on it does nothing.
//
// Callbacks: OnUpdate after each step, OnComplete when the end is reached, OnKill when the tween is
// disposed of (after OnComplete). A tween whose target object has been destroyed is dropped at its
// next step without running any callback: those usually belong to the dead object.
//
// Callbacks, getters and setters are InlineFunctions: flights are made every frame, so what they
// capture is kept in the engine's pools rather than on the heap. Up to kInlineFunctionCapacity bytes
// of captures fit (two Refs, or a Ref and a Tween); more is a compile error.
#include <cstdint>

#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/tween/TweenEngine.h"

namespace platform {

class SceneObject;
class Transform;

using TweenCallback = InlineFunction<void()>;

enum class LoopType {
    Restart,  // every loop plays from the start values again
    Yoyo,     // every other loop plays backwards
};

enum class RotateMode {
    Fast,           // to the goal rotation the shortest way (never more than 180 degrees)
    FastBeyond360,  // through the Euler angles literally, so (0,720,0) spins twice
    WorldAxisAdd,   // the Euler angles are added about the parent's (or world) axes
    LocalAxisAdd,   // the Euler angles are added about the object's own axes
};

// Which Euler angle a look-at may change; None (and W, which names no Euler angle) lets all change.
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

class Tween {
public:
    Tween() = default;  // reads inactive

    // Alive: not killed yet (a kept tween that completed is still active).
    bool IsActive() const;
    // Active, not paused and not complete. A tween inside a sequence plays when its sequence does.
    bool IsPlaying() const;
    bool IsComplete() const;

    // ---- Control (ignored on a tween inside a sequence: the sequence controls it) -------------
    // With complete, jumps to the end first and runs OnComplete, then OnKill; otherwise only OnKill.
    void Kill(bool complete = false);
    void Pause();
    void Play();  // does nothing on a completed tween: Restart it
    // Back to the start values (the delay waited again if includeDelay) and playing.
    void Restart(bool includeDelay = true);
    // Back to the start values and paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end and runs OnComplete; disposes of the tween unless it is kept.
    void Complete();

    // ---- Setup --------------------------------------------------------------------------------
    // The ease of a tween defaults to kDefaultEase, that of a sequence to Linear (its parts have
    // their own). overshootOrAmplitude and period are those of EvaluateEase.
    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);
    // The curve is read over its own time range, so a curve from 0 to 2 s still spans the tween.
    Tween& SetEase(const AnimationCurve& curve);
    // Only before the tween starts and before it goes into a sequence.
    Tween& SetDelay(float seconds);
    // loops: -1 endlessly, otherwise at least 1. Only before the tween goes into a sequence.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // false keeps the tween after it completes, paused at its end, ready to Restart.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetUpdate(bool independentOfTimeScale);
    // Each call adds a callback; callbacks of a kind run in the order they were added.
    Tween& OnComplete(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    // The id that KillTweensOf and IsTweening find the tween by. Builders set the animated object
    // (for a Transform, its scene object).
    Tween& SetTarget(const void* target);
    Tween& SetTarget(const Transform* target);
    const void* Target() const;

    // ---- State (the delay is never counted) ---------------------------------------------------
    // With includeLoops all loops (infinity for endless ones), otherwise one loop.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    // 0..1 of Duration(includeLoops); for endless loops, of the current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;

    bool operator==(const Tween&) const = default;

protected:
    friend struct detail::TweenAccess;
    uint32_t _index = 0;
    uint32_t _generation = 0;
    uint32_t _engine = 0;  // the serial of the tween engine it came from; 0 for none
};

// A timeline of tweens and callbacks that plays as one tween. Build it before it starts (in the frame
// it was made): once it has started, or once it is inside another sequence, it can no longer change.
// The tweens it holds belong to it: killing the sequence kills them, and they cannot be controlled
// on their own. A tween can go into one sequence only, and only before it has started.
// The sequence's ease moves its playhead; where an overshooting ease (back, elastic) takes the
// playhead past either end, the parts wait at their ends, so the sequence still lands exactly. For a
// visible overshoot, ease the parts themselves.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence& Append(Tween tween);
    // At the same time as the tween (or interval) added last.
    Sequence& Join(Tween tween);
    // At a time from the start of the sequence; the sequence lengthens if the tween ends later.
    Sequence& Insert(float time, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float time, TweenCallback callback);

    // The same setup calls as a tween, returning the sequence.
    Sequence& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0) {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetEase(const AnimationCurve& curve) {
        Tween::SetEase(curve);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& SetUpdate(bool independentOfTimeScale) {
        Tween::SetUpdate(independentOfTimeScale);
        return *this;
    }
    Sequence& OnComplete(TweenCallback callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& OnKill(TweenCallback callback) {
        Tween::OnKill(std::move(callback));
        return *this;
    }
    Sequence& OnUpdate(TweenCallback callback) {
        Tween::OnUpdate(std::move(callback));
        return *this;
    }
    Sequence& SetTarget(const void* target) {
        Tween::SetTarget(target);
        return *this;
    }

private:
    friend struct detail::TweenAccess;
};

Sequence NewSequence();

// ---- Builders ---------------------------------------------------------------------------------
// Each returns a playing tween whose target is the transform's scene object.

Tween DOMove(Transform& t, Vec3 to, float duration);
Tween DOLocalMove(Transform& t, Vec3 to, float duration);
// Travels to `end` in numJumps hops along the up axis (world up, or the parent's for the local
// form). Each hop peaks `power` above the straight line between start and end; the tween lands
// exactly on `end`. The ease shapes the whole flight, hops included.
Tween DOJump(Transform& t, Vec3 end, float power, int numJumps, float duration);
Tween DOLocalJump(Transform& t, Vec3 end, float power, int numJumps, float duration);
// Euler angles in degrees (see Math.h for their order).
Tween DORotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Turns by `degrees` about an axis of the object's own, on top of its local rotation at the start;
// angles beyond 180 turn that far.
Tween DOLocalRotateAdd(Transform& t, Vec3 localAxis, float degrees, float duration);
// Turns the object to face a world point (as seen from where it is when the tween starts).
Tween DOLookAt(Transform& t, Vec3 worldPoint, float duration,
               AxisConstraint constraint = AxisConstraint::None, Vec3 up = Vec3{0, 1, 0});
Tween DOScale(Transform& t, Vec3 to, float duration);
Tween DOScale(Transform& t, float to, float duration);
// Shakes the local scale (position) by `punch` and back: `vibrato` swings that shrink towards the end;
// elasticity (0..1) is how far the swings go past the start, the other way. Ends exactly where it
// started.
Tween DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Any float, through a getter (read at the start) and a setter. Fill amounts and alphas build on it.
// With an owner, the owner is the target, and the tween is dropped once the owner is destroyed.
Tween DOFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration);
Tween DOFloat(const Object& owner, InlineFunction<float()> getter, InlineFunction<void(float)> setter,
              float to, float duration);
// A world move whose goal moves: it re-aims at the target every step and arrives at the target's
// position of that moment exactly at the end. If the target is destroyed on the way, or while the move
// still waits (its delay, its turn in a sequence), the move ends where the target was last seen.
// `offset` is a point in the target's own space, so it turns and scales with the target (a seat
// inside a car rather than the car's origin).
Tween DOFollow(Transform& t, Ref<Transform> target, float duration, Vec3 offset = Vec3{0.0f});
Tween DOFollow(Transform& t, Ref<SceneObject> target, float duration, Vec3 offset = Vec3{0.0f});
Tween DOFollow(Transform& t, InlineFunction<Vec3()> targetPosition, float duration);

// ---- All tweens of a target (those in sequences are reached through their sequence) ------------

int KillTweensOf(const void* target, bool complete = false);
int KillTweensOf(const Transform* target, bool complete = false);
bool IsTweening(const void* target, bool onlyPlaying = false);
bool IsTweening(const Transform* target, bool onlyPlaying = false);

// ---- Routines ---------------------------------------------------------------------------------

// co_await WaitForCompletion(tween): resumes once the tween has completed or was killed.
inline auto WaitForCompletion(Tween tween) {
    return WaitUntil([tween] { return !tween.IsActive() || tween.IsComplete(); });
}

}  // namespace platform
