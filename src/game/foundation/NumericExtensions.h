#pragma once
// Bounds on numbers and layer-mask tests, spelled the way the game's code reads them.
#include <cmath>
#include <cstdint>
#include <limits>

struct FloatExtensions {
    static float MoreThan(float value, float min) { return value < min ? min : value; }
    static float LessThan(float value, float max) { return value > max ? max : value; }
    // The lower bound is checked first: a value below min gives min even if min > max.
    static float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // The nearest integer, halves going to the even neighbour (2.5 is 2, 3.5 is 4), so a count read
    // from a value that sits exactly between two never flips between them. Written out rather than
    // left to the floating-point rounding mode, which other code may change. Values beyond the int
    // range are clamped to it and NaN reads as 0.
    static int RoundToInt(double value) {
        if (std::isnan(value)) return 0;
        double nearest = std::floor(value + 0.5);
        if (nearest - value == 0.5 && std::fmod(nearest, 2.0) != 0.0) nearest -= 1.0;
        constexpr double lo = std::numeric_limits<int>::min();
        constexpr double hi = std::numeric_limits<int>::max();
        if (nearest <= lo) return std::numeric_limits<int>::min();
        if (nearest >= hi) return std::numeric_limits<int>::max();
        return static_cast<int>(nearest);
    }
};

struct IntExtensions {
    static int MoreThan(int value, int min) { return value < min ? min : value; }
    static int LessThan(int value, int max) { return value > max ? max : value; }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
};

struct LayerMaskExtensions {
    // The layer is taken modulo 32, as layer numbers are (negative ones wrap the same way).
    static bool Includes(uint32_t mask, int layer) {
        return ((mask >> (static_cast<uint32_t>(layer) & 31u)) & 1u) != 0;
    }
};
