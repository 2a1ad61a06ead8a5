#pragma once
// Small vector helpers: dropping or replacing components, laying flat 2D offsets on the ground plane,
// and random points drawn from the game's shared random stream.
#include "platform/math/Math.h"

// Axis flags, combined with |: which components of a vector an operation leaves out.
enum class Axis : int { None = 0, X = 1, Y = 2, Z = 4 };

constexpr Axis operator|(Axis a, Axis b) {
    return static_cast<Axis>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr Axis operator&(Axis a, Axis b) {
    return static_cast<Axis>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasAxis(Axis flags, Axis axis) {
    return (flags & axis) != Axis::None;
}

struct VectorExtensions {
    // v with the flagged components set to 0.
    static platform::Vec3 IgnoreAxis(platform::Vec3 v, Axis ignoreFlags);
    // v with the flagged components taken from source.
    static platform::Vec3 IgnoreAxis(platform::Vec3 v, Axis ignoreFlags, platform::Vec3 source);

    static platform::Vec3 WithX(platform::Vec3 v, float x) { return {x, v.y, v.z}; }
    static platform::Vec3 WithY(platform::Vec3 v, float y) { return {v.x, y, v.z}; }
    static platform::Vec3 WithZ(platform::Vec3 v, float z) { return {v.x, v.y, z}; }
    static platform::Vec2 WithX(platform::Vec2 v, float x) { return {x, v.y}; }
    static platform::Vec2 WithY(platform::Vec2 v, float y) { return {v.x, y}; }
    static platform::Vec3 WithZ(platform::Vec2 v, float z) { return {v.x, v.y, z}; }

    // A flat 2D offset laid on the ground plane at height y: (v.x, y, v.y).
    static platform::Vec3 XyToXz(platform::Vec2 v, float y = 0) { return {v.x, y, v.y}; }
};

struct VectorUtils {
    // Components drawn from [min, max] in the order x, then y (or z), so a seeded run repeats.
    static platform::Vec3 RandomXY(float min, float max);
    static platform::Vec3 RandomXZ(float min, float max);
    static platform::Vec3 RandomXY(float minX, float maxX, float minY, float maxY);
    static platform::Vec3 RandomXZ(float minX, float maxX, float minZ, float maxZ);
    // Uniform over the area of the disc / the volume of the ball of that radius.
    static platform::Vec2 RandomInsideCircle(float radius);
    static platform::Vec3 RandomInsideSphere(float radius);
};
