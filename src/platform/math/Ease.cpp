/*
 * Turns linear progress into eased progress with one closed formula per ease, and converts eases
 * to and from their names. EvaluateEase settles t at or beyond the ends first, so the formulas see
 * only values strictly between 0 and 1. Several in-out eases join two scaled halves at t = 0.5,
 * where both must give 0.5. No state is kept between calls.
 */
#include "platform/math/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPiF = 3.14159265358979323846f;

// Entry i must name the enumerator with value i, since ParseEase and EaseName cast between the
// two. The array size rejects surplus names, but neither a wrong order nor a missing name stops
// the build.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",         "Linear",          "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",       "InOutQuad",       "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",      "InOutQuart",      "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",       "InOutExpo",       "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic",    "InOutElastic",    "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",     "InOutBounce",     "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
    "INTERNAL_Zero", "INTERNAL_Custom",
};

// Four parabolas of equal curvature; k is 2.75 squared, so the first reaches 1 at t = 1 / 2.75.
// Each later one is centred on its interval and lifted so that its ends touch 1. For t = 0.5 the
// second applies: 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// The phase shift that makes the decaying sine pass through the end value; amplitudes below 1
// would not reach it, so they are raised to 1.
struct Elastic {
    float amplitude, period, shift;
    Elastic(float a, float p) : amplitude(a), period(p) {
        if (amplitude < 1.0f) {
            amplitude = 1.0f;
            shift = period / 4.0f;
        } else {
            // This makes the sine -1 / amplitude at u = 0, so Wave gives -1 there: OutElastic
            // starts at 0 and InElastic ends at 1. At amplitude 1 it equals the period / 4 used
            // above.
            shift = period / kTwoPi * std::asin(1.0f / amplitude);
        }
    }
    // amplitude * 2^(10u) * sin((u - shift) * 2pi / period), the shared wave of all three variants.
    float Wave(float u, float exponent) const {
        // The exponent is separate from u because the wave grows towards the end in one variant
        // and dies away in another. Callers pass values of at most 0, so the swing stays within
        // amplitude.
        return amplitude * std::exp2(exponent) * std::sin((u - shift) * kTwoPi / period);
    }
};

float FlashWave(float t, float flashes) {
    // Bounded so that a wild parameter from a data file cannot overflow the count.
    const int rises = flashes >= 1.0f ? static_cast<int>(std::lround(std::min(flashes, 1000.0f))) : 1;
    // n rises with n - 1 falls between them make 2n - 1 equal legs, even ones rising and odd ones
    // falling. With 3 flashes, t = 0.25 gives u = 1.25: a quarter into the first fall, so 0.75.
    const float u = t * static_cast<float>(2 * rises - 1);
    const float whole = std::floor(u);
    const float part = u - whole;
    return static_cast<int>(whole) % 2 == 0 ? part : 1.0f - part;
}

float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return -t * (t - 2.0f);
}
float InOutQuad(float t) {
    return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
        case Ease::Unset:
            // Ends after one step only because kDefaultEase is not Unset itself.
            return EvaluateEase(kDefaultEase, t, overshoot, period);
        case Ease::Linear:
        case Ease::INTERNAL_Custom:
            return t;
        case Ease::INTERNAL_Zero:
            return 1.0f;

        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPiF * t) - 1.0f);

        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return OutQuad(t);
        case Ease::InOutQuad:
            return InOutQuad(t);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            // Here u stays unscaled and the factor 8 carries the scaling: at t = 0.5, u = -0.5 and
            // 1 - 8 * 0.0625 = 0.5, meeting the first half.
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f + 16.0f * u * u * u * u * u;
        }

        case Ease::InExpo:
            // The bare formula would give 2^-10, about 0.001, at t = 0; the early return is what
            // makes the start exactly 0. OutExpo misses 1 by the same amount at its end.
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::exp2(10.0f * (2.0f * t - 1.0f));
            return 0.5f * (2.0f - std::exp2(-10.0f * (2.0f * t - 1.0f)));

        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            const float v = u - 2.0f;
            return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
        }

        case Ease::InElastic: {
            const Elastic e(overshoot, period == 0.0f ? 0.3f : period);
            const float u = t - 1.0f;
            return -e.Wave(u, 10.0f * u);
        }
        case Ease::OutElastic: {
            const Elastic e(overshoot, period == 0.0f ? 0.3f : period);
            return e.Wave(t, -10.0f * t) + 1.0f;
        }
        case Ease::InOutElastic: {
            const Elastic e(overshoot, period == 0.0f ? 0.45f : period);
            const float u = 2.0f * t - 1.0f;
            // Wave is -1 at u = 0, so both halves give 0.5 at the middle.
            if (u < 0.0f) return -0.5f * e.Wave(u, 10.0f * u);
            return 0.5f * e.Wave(u, -10.0f * u) + 1.0f;
        }

        case Ease::InBack:
            // Negative while t < overshoot / (overshoot + 1), about 0.63 by default, and OutBack
            // mirrors this above 1. Code using the result must accept values outside [0, 1].
            return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so a stronger coefficient restores the dip: the
            // default becomes about 2.595, whose full-size dip of 0.2 halves to 0.1, as deep as
            // InBack's.
            const float s = overshoot * 1.525f;
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(2.0f * t) * 0.5f;
            return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;

        case Ease::Flash:
            return FlashWave(t, overshoot);
        case Ease::InFlash:
            // The easing bends the time fed to the wave, not its height: at t = 0.5 InQuad gives
            // 0.25, so only a quarter of the legs have played.
            return FlashWave(InQuad(t), overshoot);
        case Ease::OutFlash:
            return FlashWave(OutQuad(t), overshoot);
        case Ease::InOutFlash:
            return FlashWave(InOutQuad(t), overshoot);
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return EvaluateEase(kDefaultEase, t, overshoot, period);
}

std::optional<Ease> ParseEase(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view candidate = kNames[i];
        // Equal lengths keep candidate[c] in range below and stop a prefix from matching.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t c = 0; c < name.size() && same; ++c) same = lower(candidate[c]) == lower(name[c]);
        if (same) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    // A negative value becomes a huge index, so the single bound check covers both ends.
    const auto index = static_cast<size_t>(ease);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace platform
