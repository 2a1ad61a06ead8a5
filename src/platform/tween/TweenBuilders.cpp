// The kinds of tween: what each reads when it starts and how it shows a point of its progress.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenInternal.h"

namespace platform {

using detail::TweenAccess;
using detail::TweenKind;
using detail::TweenSlot;

namespace {

// The exact goal at k = 1, so a tween lands on its target rather than one rounding error off it.
Vec3 Mix(const Vec3& a, const Vec3& b, float k) {
    // k is not clamped, so an overshooting ease passes the goal: from 0 to 10, k = 1.1 gives 11.
    // Only an exact 1 or 0 takes the shortcuts.
    if (k == 1.0f) return b;
    if (k == 0.0f) return a;
    return a + (b - a) * k;
}

float Mix(float a, float b, float k) {
    if (k == 1.0f) return b;
    if (k == 0.0f) return a;
    return a + (b - a) * k;
}

// The height of the hops above the straight path: numJumps parabolas peaking at power, zero at both
// ends (and beyond them, where an overshooting ease may take the progress).
float Hop(float k, float power, int numJumps) {
    // Written as a negated range so that NaN also gives 0.
    if (!(k > 0.0f && k < 1.0f)) return 0.0f;
    const float x = k * static_cast<float>(numJumps);
    // f is the progress within the current hop, and 4f(1 - f) peaks at 1 when f is 0.5. With 2
    // hops, k = 0.25 gives f = 0.5 and the full power, while k = 0.5 gives f = 0, the touch-down
    // between the hops.
    const float f = x - std::floor(x);
    return power * 4.0f * f * (1.0f - f);
}

// The punch's displacement as a share of the punch: `vibrato` half-waves, the first one full size
// and each later one smaller, the last one at 1/vibrato; the swings away from the punch's direction
// are scaled by elasticity. Zero at both ends.
float Punch(float k, int vibrato, float elasticity) {
    if (!(k > 0.0f && k < 1.0f)) return 0.0f;
    const int n = std::max(1, vibrato);
    const float x = k * static_cast<float>(n);
    // Just below k = 1 the product may round up to n, so the cap keeps it in the last swing.
    const int swing = std::min(static_cast<int>(x), n - 1);
    const float local = x - static_cast<float>(swing);
    // With 4 swings, k = 0.375 gives x = 1.5: swing 1, amplitude 3/4, halfway through its sine, so
    // the result is -0.75 times elasticity. At k = 0.625 it is swing 2 with amplitude 2/4, so 0.5.
    const float amplitude = static_cast<float>(n - swing) / static_cast<float>(n);
    const float side = (swing & 1) ? -elasticity : 1.0f;
    return amplitude * side * std::sin(kPi * local);
}

// The enum values are 2, 4 and 8, so they cannot index a vector directly. None and W give -1,
// which Startup and Apply take as a turn free on all axes.
int AxisIndex(AxisConstraint c) {
    switch (c) {
        case AxisConstraint::X:
            return 0;
        case AxisConstraint::Y:
            return 1;
        case AxisConstraint::Z:
            return 2;
        default:
            return -1;
    }
}

// Where a follow move aims: the target's point at `offset` in its own space. The origin is read as
// the position itself, so a move without an offset lands on exactly the target's position.
Vec3 FollowGoal(const Transform& target, const Vec3& offset) {
    return offset == Vec3{0.0f} ? target.Position() : target.TransformPoint(offset);
}

TweenEngine::Impl& Pools() {
    return TweenAccess::Of(TweenEngine::Get());
}

// A new tween of the transform; the scene object is its target and its life.
uint32_t Begin(TweenKind kind, Transform& t, float duration) {
    TweenEngine::Impl& impl = Pools();
    const uint32_t index = impl.NewSlot(kind);
    TweenSlot& s = impl.slots[index];
    s.duration = duration > 0 ? duration : 0;  // also turns NaN into 0
    s.transform = &t;
    SceneObject& owner = t.GetSceneObject();
    // Target and life are kept apart on purpose: SetTarget replaces only the id used for finding
    // the tween, while the token still follows the object whose transform is animated.
    s.target = &owner;
    s.life = owner.Token();
    return index;
}

Tween Handle(uint32_t index) {
    return TweenAccess::Make(Pools(), index);
}

}  // namespace

// ---- Start and progress -----------------------------------------------------------------------

void TweenEngine::Impl::Startup(uint32_t index) {
    // The slot's fields are shared between the kinds, so check the kind before using one. f0, for
    // example, is the hop height of a jump, the elasticity of a punch, the degrees of
    // LocalRotateAxis, the turn of a single-axis look-at and the start value of a float. Startup
    // fills in what depends on the object's state at the start; the builders have set the rest.
    TweenSlot& s = slots[index];
    Transform* t = s.transform;
    switch (s.kind) {
        case TweenKind::Sequence:
            break;
        case TweenKind::Move:
        case TweenKind::Jump:
        case TweenKind::Follow:
            // For Follow only the start is read here; its goal is refreshed by Aim on each Apply.
            s.from = t->Position();
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
        case TweenKind::PunchPosition:
            s.from = t->LocalPosition();
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            const Quat q = s.kind == TweenKind::Rotate ? t->Rotation() : t->LocalRotation();
            s.qFrom = q;
            // Fast needs the goal as a quaternion. FastBeyond360 needs the start as Euler angles,
            // so a start at 90 and a goal of 720 turn 630 degrees. The two add modes use only
            // qFrom and leave their angles in s.to.
            if (s.rotateMode == RotateMode::Fast) s.qTo = Euler(s.to);
            if (s.rotateMode == RotateMode::FastBeyond360) s.from = ToEuler(q);
            break;
        }
        case TweenKind::LocalRotateAxis:
            s.qFrom = t->LocalRotation();
            break;
        case TweenKind::LookAt: {
            s.qFrom = t->Rotation();
            // For a look-at, extra is the world point and to is the up vector. When the object
            // stands exactly on the point there is no direction to face, so it keeps its rotation.
            const Vec3 direction = s.extra - t->Position();
            s.qTo = direction == Vec3{0.0f} ? s.qFrom : LookRotation(direction, s.to);
            const int axis = AxisIndex(s.constraint);
            if (axis >= 0) {
                // Only one Euler angle turns, the short way; the others stay as they are.
                s.from = ToEuler(s.qFrom);
                // Stored as a signed difference rather than a goal: from 350 to 10 it is 20, so
                // Apply runs up to 370 instead of turning back through 340 degrees.
                s.f0 = DeltaAngle(s.from[axis], ToEuler(s.qTo)[axis]);
            }
            break;
        }
        case TweenKind::Scale:
        case TweenKind::PunchScale:
            s.from = t->LocalScale();
            break;
        case TweenKind::Float: {
            const auto& get = extras[index].getFloat;
            s.f0 = get ? get() : 0.0f;
            break;
        }
    }
}

float TweenEngine::Impl::EasedProgress(uint32_t index, float f) {
    const TweenSlot& s = slots[index];
    if (!s.useCurve) return EvaluateEase(s.ease, f, s.overshoot, s.period);
    const AnimationCurve& curve = extras[index].curve;
    const float start = curve.StartTime(), end = curve.EndTime();
    // Maps the fraction onto the curve's own times: for a curve from 0 to 2, f = 0.25 reads it at
    // 0.5. A curve without a time span, such as one with a single key, is read at f itself, since
    // there is no range to map onto.
    return curve.Evaluate(end > start ? start + f * (end - start) : f);
}

// k is the eased progress and may lie outside 0..1. Each pose is worked out from the stored start
// values, not from the previous step, so errors do not add up and k may run backwards, as it does
// for yoyo loops.
void TweenEngine::Impl::Apply(uint32_t index, float k) {
    TweenSlot& s = slots[index];
    Transform* t = s.transform;
    switch (s.kind) {
        case TweenKind::Sequence:
            break;
        case TweenKind::Move:
            t->SetPosition(Mix(s.from, s.to, k));
            break;
        case TweenKind::LocalMove:
            t->SetLocalPosition(Mix(s.from, s.to, k));
            break;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vec3 p = Mix(s.from, s.to, k);
            // The hop is added on top of the straight path. From height 0 to 2 with power 1 and
            // one jump, the middle is at 1 + 1 = 2.
            p.y += Hop(k, s.f0, s.count);
            if (s.kind == TweenKind::Jump) {
                t->SetPosition(p);
            } else {
                t->SetLocalPosition(p);
            }
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Quat q;
            switch (s.rotateMode) {
                case RotateMode::Fast:
                    // The exact ends skip the interpolation, so the rotation lands on the goal
                    // without a rounding error.
                    q = k == 1.0f ? s.qTo : (k == 0.0f ? s.qFrom : SlerpUnclamped(s.qFrom, s.qTo, k));
                    break;
                case RotateMode::FastBeyond360:
                    // The angles are mixed before they become a quaternion. A quaternion cannot
                    // tell 720 degrees from 0, so interpolating quaternions would lose the full
                    // turns.
                    q = Euler(Mix(s.from, s.to, k));
                    break;
                case RotateMode::WorldAxisAdd:
                    // The order of the factors decides the axes: the added turn on the left is
                    // about the parent's or world axes, and on the right, as in the next case,
                    // about the object's own. Scaling the angles by k keeps turns beyond 180
                    // degrees.
                    q = Euler(s.to * k) * s.qFrom;
                    break;
                case RotateMode::LocalAxisAdd:
                    q = s.qFrom * Euler(s.to * k);
                    break;
            }
            if (s.kind == TweenKind::Rotate) {
                t->SetRotation(q);
            } else {
                t->SetLocalRotation(q);
            }
            break;
        }
        case TweenKind::LocalRotateAxis:
            // The angle is scaled rather than the rotation interpolated, so 270 degrees turn the
            // long way round instead of 90 degrees back.
            t->SetLocalRotation(s.qFrom * AngleAxis(s.f0 * k, s.extra));
            break;
        case TweenKind::LookAt: {
            const int axis = AxisIndex(s.constraint);
            if (axis >= 0) {
                // Starts from the stored angles each time, so the two unconstrained angles are
                // those the object had when the tween started.
                Vec3 e = s.from;
                e[axis] += s.f0 * k;
                t->SetRotation(Euler(e));
            } else {
                t->SetRotation(k == 1.0f ? s.qTo : SlerpUnclamped(s.qFrom, s.qTo, k));
            }
            break;
        }
        case TweenKind::Scale:
            t->SetLocalScale(Mix(s.from, s.to, k));
            break;
        case TweenKind::PunchScale:
            // Punch is 0 at k = 1, so the scale ends on s.from itself.
            t->SetLocalScale(s.from + s.extra * Punch(k, s.count, s.f0));
            break;
        case TweenKind::PunchPosition:
            t->SetLocalPosition(s.from + s.extra * Punch(k, s.count, s.f0));
            break;
        case TweenKind::Float: {
            const auto& set = extras[index].setFloat;
            if (set) set(Mix(s.f0, s.f1, k));
            break;
        }
        case TweenKind::Follow:
            // Has to come before the mix. The start stays fixed while the goal moves, so a goal
            // that shifts from 10 to 20 puts a move from 0 at 10 when k is 0.5.
            Aim(index);
            t->SetPosition(Mix(s.from, s.to, k));
            break;
    }
}

void TweenEngine::Impl::Aim(uint32_t index) {
    TweenSlot& s = slots[index];
    const detail::TweenExtras& x = extras[index];
    // A position function takes precedence over a target transform. Each result overwrites s.to,
    // and that is how the last seen place is still there once the target is gone.
    if (x.followPoint) {
        s.to = x.followPoint();
    } else if (const Transform* goal = x.followTarget.Get()) {
        s.to = FollowGoal(*goal, s.extra);
    }  // else the target is gone: keep going to where it was last seen
}

// ---- Builders -----------------------------------------------------------------------------------

Tween DOMove(Transform& t, Vec3 to, float duration) {
    const uint32_t i = Begin(TweenKind::Move, t, duration);
    // Only the goal is set here. The start is left to Startup, so a move placed later in a
    // sequence sets out from where the earlier parts left the object.
    Pools().slots[i].to = to;
    return Handle(i);
}

Tween DOLocalMove(Transform& t, Vec3 to, float duration) {
    const uint32_t i = Begin(TweenKind::LocalMove, t, duration);
    Pools().slots[i].to = to;
    return Handle(i);
}

namespace {
Tween Jump(TweenKind kind, Transform& t, Vec3 end, float power, int numJumps, float duration) {
    const uint32_t i = Begin(kind, t, duration);
    TweenSlot& s = Pools().slots[i];
    s.to = end;
    s.f0 = power;
    // A count of 0 would make Hop return 0 throughout and flatten the jump.
    s.count = std::max(1, numJumps);
    return Handle(i);
}

Tween Rotate(TweenKind kind, Transform& t, Vec3 euler, float duration, RotateMode mode) {
    const uint32_t i = Begin(kind, t, duration);
    TweenSlot& s = Pools().slots[i];
    // Kept as angles, because the mode decides in Startup and Apply whether they are a goal or a
    // turn to add.
    s.to = euler;
    s.rotateMode = mode;
    return Handle(i);
}

Tween PunchOf(TweenKind kind, Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    const uint32_t i = Begin(kind, t, duration);
    TweenSlot& s = Pools().slots[i];
    s.extra = punch;
    s.count = std::max(1, vibrato);
    // Limits the swings away from the punch to the size of those towards it.
    s.f0 = Clamp01(elasticity);
    return Handle(i);
}
}  // namespace

Tween DOJump(Transform& t, Vec3 end, float power, int numJumps, float duration) {
    return Jump(TweenKind::Jump, t, end, power, numJumps, duration);
}

Tween DOLocalJump(Transform& t, Vec3 end, float power, int numJumps, float duration) {
    return Jump(TweenKind::LocalJump, t, end, power, numJumps, duration);
}

Tween DORotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
    return Rotate(TweenKind::Rotate, t, eulerDegrees, duration, mode);
}

Tween DOLocalRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
    return Rotate(TweenKind::LocalRotate, t, eulerDegrees, duration, mode);
}

Tween DOLocalRotateAdd(Transform& t, Vec3 localAxis, float degrees, float duration) {
    const uint32_t i = Begin(TweenKind::LocalRotateAxis, t, duration);
    TweenSlot& s = Pools().slots[i];
    const Vec3 axis = Normalized(localAxis);
    // An axis that normalizes to zero has no direction to turn about, so the object's y axis is
    // used instead.
    s.extra = axis == Vec3{0.0f} ? Vec3{0, 1, 0} : axis;
    s.f0 = degrees;
    return Handle(i);
}

Tween DOLookAt(Transform& t, Vec3 worldPoint, float duration, AxisConstraint constraint, Vec3 up) {
    const uint32_t i = Begin(TweenKind::LookAt, t, duration);
    TweenSlot& s = Pools().slots[i];
    s.extra = worldPoint;
    s.to = up;
    s.constraint = constraint;
    return Handle(i);
}

Tween DOScale(Transform& t, Vec3 to, float duration) {
    const uint32_t i = Begin(TweenKind::Scale, t, duration);
    Pools().slots[i].to = to;
    return Handle(i);
}

Tween DOScale(Transform& t, float to, float duration) {
    return DOScale(t, Vec3{to}, duration);
}

Tween DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return PunchOf(TweenKind::PunchScale, t, punch, duration, vibrato, elasticity);
}

Tween DOPunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return PunchOf(TweenKind::PunchPosition, t, punch, duration, vibrato, elasticity);
}

namespace {
// Does not go through Begin, since there is no transform to animate. Without an owner no life
// token is set either, so the tween is not tied to any object: the caller has to keep whatever the
// functions capture alive, or kill the tween in time.
Tween FloatOf(const Object* owner, InlineFunction<float()> getter, InlineFunction<void(float)> setter,
              float to, float duration) {
    TweenEngine::Impl& impl = Pools();
    const uint32_t i = impl.NewSlot(TweenKind::Float);
    TweenSlot& s = impl.slots[i];
    s.duration = duration > 0 ? duration : 0;
    s.f1 = to;
    if (owner) {
        s.target = owner;
        s.life = owner->Token();
    }
    impl.extras[i].getFloat = std::move(getter);
    impl.extras[i].setFloat = std::move(setter);
    return Handle(i);
}
}  // namespace

Tween DOFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float duration) {
    return FloatOf(nullptr, std::move(getter), std::move(setter), to, duration);
}

Tween DOFloat(const Object& owner, InlineFunction<float()> getter, InlineFunction<void(float)> setter,
              float to, float duration) {
    return FloatOf(&owner, std::move(getter), std::move(setter), to, duration);
}

Tween DOFollow(Transform& t, Ref<Transform> target, float duration, Vec3 offset) {
    const uint32_t i = Begin(TweenKind::Follow, t, duration);
    TweenEngine::Impl& impl = Pools();
    TweenSlot& s = impl.slots[i];
    s.extra = offset;
    // Until the first step, the goal is where the target is now (or, without one, where t is).
    s.to = target ? FollowGoal(*target, offset) : t.Position();
    // Moved only after the line above has read it; the other way round, the goal would be computed
    // from an emptied reference.
    impl.extras[i].followTarget = std::move(target);
    return Handle(i);
}

Tween DOFollow(Transform& t, Ref<SceneObject> target, float duration, Vec3 offset) {
    // An empty reference is passed on as an empty one, so the goal becomes the object's own
    // position at the time of the call.
    return DOFollow(t, Ref<Transform>(target ? &target->GetTransform() : nullptr), duration, offset);
}

Tween DOFollow(Transform& t, InlineFunction<Vec3()> targetPosition, float duration) {
    const uint32_t i = Begin(TweenKind::Follow, t, duration);
    TweenEngine::Impl& impl = Pools();
    // The function is not called while building; Aim calls it first. Until then the goal is the
    // object's own position.
    impl.slots[i].to = t.Position();
    impl.extras[i].followPoint = std::move(targetPosition);
    return Handle(i);
}

}  // namespace platform
