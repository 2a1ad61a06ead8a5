/*
 * Evaluates keyframed curves by cubic Hermite interpolation and builds a few common shapes.
 * Evaluate hands EvaluateSorted a list in time order, which folds an outside time back by the wrap
 * modes, finds the segment around it and blends its two keys. AddKey's binary search needs keys
 * already sorted, as the constructors leave them.
 */
#include "platform/math/AnimationCurve.h"

#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Keys at the same time compare as equivalent, so the stable sorts keep their listed order, which
// decides the value on each side of a jump.
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Brings a time outside [start, end] back inside for the repeating wrap modes.
float WrapTime(float time, float start, float end, WrapMode mode) {
    const float length = end - start;
    // Both helpers work from 0, hence the shift by start. With keys from 1 to 3, time 4.5 is
    // offset 3.5: Loop gives 1.5, so time 2.5; PingPong gives 0.5, so time 1.5.
    const float wrapped =
        mode == WrapMode::PingPong ? PingPong(time - start, length) : Repeat(time - start, length);
    return Clamp(start + wrapped, start, end);
}

float EvaluateSorted(const std::vector<Keyframe>& keys, float time, WrapMode pre, WrapMode post) {
    if (keys.empty()) return 0.0f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    // A NaN would fail every comparison below and leave upper_bound at end(), which must not be
    // dereferenced.
    if (keys.size() == 1 || std::isnan(time)) return first.value;
    const bool hasLength = last.time > first.time;
    if (time < first.time) {
        if (pre == WrapMode::Clamp || !hasLength) return first.value;
        time = WrapTime(time, first.time, last.time, pre);
    } else if (time > last.time) {
        if (post == WrapMode::Clamp || !hasLength) return last.value;
        time = WrapTime(time, first.time, last.time, post);
    }
    if (time >= last.time) return last.value;

    // First key strictly later than time; the one before it starts the segment, so the segment has
    // a positive length even where keys share a time (the later of such keys wins at the jump).
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    // Tangents are slopes per unit of time while s runs from 0 to 1, so each is scaled by dt. With
    // flat keys (0, 0) and (2, 10), time 0.5 gives s = 0.25, h01 = 0.15625 and the value 1.5625.
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> list) : keys(list) {
    SortKeys();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> list) : keys(std::move(list)) {
    SortKeys();
}

float AnimationCurve::Evaluate(float time) const {
    if (std::is_sorted(keys.begin(), keys.end(), ByTime))
        return EvaluateSorted(keys, time, preWrap, postWrap);
    std::vector<Keyframe> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), ByTime);
    return EvaluateSorted(sorted, time, preWrap, postWrap);
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    // The index is taken before inserting: the insert may reallocate and invalidate begin().
    const auto index =
        static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), key, ByTime) - keys.begin());
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(index), key);
    return index;
}

void AnimationCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
}

float AnimationCurve::StartTime() const {
    return keys.empty() ? 0.0f : keys.front().time;
}

float AnimationCurve::EndTime() const {
    return keys.empty() ? 0.0f : keys.back().time;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal end slopes matching the chord reduce the cubic to a line. Equal times would divide by
    // zero; slope 0 leaves a jump from v0 to v1.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

}  // namespace platform
