#pragma once
// Named easing functions for tweens. Data files name eases by their enumerator, so the order and
// spelling of the names are part of the data format.
#include <optional>
#include <string_view>

namespace platform {

enum class Ease {
    Unset,  // "the default": behaves as kDefaultEase
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    INTERNAL_Zero,    // jumps straight to the end: 0 at t = 0, 1 for any later t
    INTERNAL_Custom,  // the tween evaluates its own curve; here it falls back to Linear
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::INTERNAL_Custom) + 1;
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased progress for t in [0,1] (t is clamped, so every ease gives exactly 0 at 0 and 1 at 1).
// Back eases overshoot by overshootOrAmplitude. Elastic eases use it as the amplitude (values below
// 1 act as 1) and `period` as the period, where 0 means 0.3 (0.45 for InOutElastic, whose two halves
// each take half the time). Flash eases blink linearly between 0 and 1: overshootOrAmplitude
// rounded (at least 1) is the number of rises to 1, with a fall back to 0 between two rises, so the
// ease always ends on 1. InFlash, OutFlash and InOutFlash run that blinking through InQuad, OutQuad
// and InOutQuad, so the flashes speed up, slow down, or both. Flash eases ignore `period`.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);

// By enumerator name, ignoring case; nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
// The enumerator's name; empty for a value outside the enum.
std::string_view EaseName(Ease ease);

}  // namespace platform
