#pragma once
// A keyframed float curve: designers shape eases, scales and fades with it in data files.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace platform {

// Tangents are slopes in value per unit of time. An infinite tangent (either the out tangent of a
// key or the in tangent of the next one) holds the first key's value until the next key: a step.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
};

// What the curve does before its first key and after its last one.
enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    // Kept in time order by the constructors and AddKey. Code that fills it directly should call
    // SortKeys; Evaluate copes with an unsorted list but pays for sorting a copy each call.
    std::vector<Keyframe> keys;
    WrapMode preWrap = WrapMode::Clamp;
    WrapMode postWrap = WrapMode::Clamp;

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> list);
    explicit AnimationCurve(std::vector<Keyframe> list);

    // 0 for an empty curve, the value of the only key for a single key, cubic Hermite in between.
    float Evaluate(float time) const;

    // Inserts in time order (after any key at the same time) and returns the index.
    std::size_t AddKey(const Keyframe& key);
    std::size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    void SortKeys();

    // Time of the first and last key; both 0 for an empty curve.
    float StartTime() const;
    float EndTime() const;

    bool operator==(const AnimationCurve&) const = default;

    // A straight line through both points.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, an S between them.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
};

}  // namespace platform
