/*
 * Masks out chosen components of a vector and turns draws from the random stream into points. The
 * short overloads only fill in arguments and forward to the longer ones, so a change there reaches
 * both forms.
 */
#include "game/foundation/VectorExtensions.h"

#include "platform/math/Random.h"

using platform::Random;
using platform::Vec2;
using platform::Vec3;

Vec3 VectorExtensions::IgnoreAxis(Vec3 v, Axis ignoreFlags) {
    return IgnoreAxis(v, ignoreFlags, Vec3(0.0f));
}

Vec3 VectorExtensions::IgnoreAxis(Vec3 v, Axis ignoreFlags, Vec3 source) {
    // Each flag is tested on its own, so they combine: X | Z is 5, and (1, 2, 3) with source (7,
    // 8, 9) becomes (7, 2, 9).
    if (HasAxis(ignoreFlags, Axis::X)) v.x = source.x;
    if (HasAxis(ignoreFlags, Axis::Y)) v.y = source.y;
    if (HasAxis(ignoreFlags, Axis::Z)) v.z = source.z;
    return v;
}

Vec3 VectorUtils::RandomXY(float min, float max) {
    return RandomXY(min, max, min, max);
}

Vec3 VectorUtils::RandomXZ(float min, float max) {
    return RandomXZ(min, max, min, max);
}

// Separate statements: the order in which the two draws happen is part of the result.
Vec3 VectorUtils::RandomXY(float minX, float maxX, float minY, float maxY) {
    const float x = Random::Range(minX, maxX);
    const float y = Random::Range(minY, maxY);
    return {x, y, 0.0f};
}

Vec3 VectorUtils::RandomXZ(float minX, float maxX, float minZ, float maxZ) {
    const float x = Random::Range(minX, maxX);
    const float z = Random::Range(minZ, maxZ);
    return {x, 0.0f, z};
}

Vec2 VectorUtils::RandomInsideCircle(float radius) {
    // Scaling stretches every distance alike, so an even spread stays even.
    return Random::InsideUnitCircle() * radius;
}

Vec3 VectorUtils::RandomInsideSphere(float radius) {
    return Random::InsideUnitSphere() * radius;
}
