#pragma once
// Bounds on numbers and layer-mask tests, spelled the way the game's code reads them.
#include <cstdint>

struct FloatExtensions {
    static float MoreThan(float value, float min) { return value < min ? min : value; }
    static float LessThan(float value, float max) { return value > max ? max : value; }
    // The lower bound is checked first: a value below min gives min even if min > max.
    static float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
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
