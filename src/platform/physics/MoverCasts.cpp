#include "platform/physics/MoverCasts.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kLevel = 1e-6f;  // how far from upright a shape may lean and still count as upright

// A shape as the casts see it: a core rectangle in a horizontal frame (a point for a capsule),
// spanning [low, high] in height, widened by `rounding` all round.
struct LevelShape {
    btVector3 origin;
    btVector3 acrossX{1, 0, 0}, acrossZ{0, 0, 1};  // the frame's horizontal axes
    float halfX = 0, halfZ = 0;
    float low = 0, high = 0;
    float rounding = 0;
};

bool Describe(const btCollisionObject& object, LevelShape& s) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    s.origin = pose.getOrigin();
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const btVector3 axis = basis.getColumn(1);
        if (capsule->getUpAxis() != 1 || std::abs(axis.x()) > kLevel || std::abs(axis.z()) > kLevel)
            return false;
        s.low = s.origin.y() - capsule->getHalfHeight();
        s.high = s.origin.y() + capsule->getHalfHeight();
        s.rounding = capsule->getRadius();
        return true;
    }
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btVector3 up = basis.getRow(1);  // how high each local axis reaches
        if (std::abs(up.x()) > kLevel || std::abs(up.z()) > kLevel) return false;
        const btVector3 inner = box->getHalfExtentsWithoutMargin();
        s.acrossX = basis.getColumn(0);
        s.acrossZ = basis.getColumn(2);
        s.halfX = inner.x();
        s.halfZ = inner.z();
        s.low = s.origin.y() - inner.y();
        s.high = s.origin.y() + inner.y();
        s.rounding = box->getMargin();
        return true;
    }
    return false;
}

struct Flat {
    float x = 0, z = 0;
};

Flat Local(const LevelShape& s, const btVector3& v) {
    const btVector3 level(v.x(), 0, v.z());
    return {level.dot(s.acrossX), level.dot(s.acrossZ)};
}

// From the core rectangle's closest point to `p`.
Flat Outward(const LevelShape& s, Flat p) {
    return {p.x - std::clamp(p.x, -s.halfX, s.halfX), p.z - std::clamp(p.z, -s.halfZ, s.halfZ)};
}

float Length(Flat f) {
    return std::sqrt(f.x * f.x + f.z * f.z);
}

btVector3 Normal(const LevelShape& s, Flat outward, float up) {
    const btVector3 n = s.acrossX * outward.x + s.acrossZ * outward.z + btVector3(0, up, 0);
    return n.normalized();
}

// When a point moving from `p` by `v` (t in [0, 1]) first enters the box [-x, x] x [-z, z], if it does.
bool EnterBox(Flat p, Flat v, float x, float z, float& t) {
    float enter = 0, leave = 1;
    const float from[2] = {p.x, p.z}, by[2] = {v.x, v.z}, half[2] = {x, z};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(by[i]) < 1e-12f) {
            if (std::abs(from[i]) > half[i]) return false;
            continue;
        }
        float a = (-half[i] - from[i]) / by[i], b = (half[i] - from[i]) / by[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    t = enter;
    return true;
}

// When a point moving from `p` by `v` first comes within `radius` of `centre`, starting outside.
bool EnterCircle(Flat p, Flat v, Flat centre, float radius, float& t) {
    const Flat d{p.x - centre.x, p.z - centre.z};
    const float a = v.x * v.x + v.z * v.z;
    const float b = d.x * v.x + d.z * v.z;
    const float c = d.x * d.x + d.z * d.z - radius * radius;
    if (b >= 0 || a <= 0) return false;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t <= 1;
}

}  // namespace

namespace {

// The first contact of the mover with `s`, counting contact from `reach` between the cores.
CastResult Cast(const UprightCapsule& mover, const btVector3& move, const LevelShape& s, float reach,
                CastHit& hit) {
    const float low = mover.centre.y() - mover.halfHeight, high = mover.centre.y() + mover.halfHeight;
    const Flat p = Local(s, mover.centre - s.origin);
    const bool level = move.y() == 0, vertical = move.x() == 0 && move.z() == 0;

    if (level && !vertical) {
        // The heights stay apart by `gap`: in plan the core must come within what is left of the reach.
        const float above = low - s.high, below = s.low - high;
        const float gap = std::max({0.0f, above, below});
        if (gap >= reach) return CastResult::Miss;
        const float side = above > 0 ? gap : below > 0 ? -gap : 0;
        const float within = std::sqrt(reach * reach - gap * gap);
        const Flat out0 = Outward(s, p);
        if (Length(out0) <= within) {
            // Touching already: the contact holds it only if the move goes into it.
            if (Length(out0) > 1e-6f) {
                hit.fraction = 0;
                hit.normal = Normal(s, out0, side);
                return CastResult::Hit;
            }
            return gap > 0 ? CastResult::Miss : CastResult::Unknown;
        }
        const Flat v = Local(s, move);
        float t = 2, candidate = 0;
        if (EnterBox(p, v, s.halfX + within, s.halfZ, candidate)) t = std::min(t, candidate);
        if (EnterBox(p, v, s.halfX, s.halfZ + within, candidate)) t = std::min(t, candidate);
        for (const Flat corner : {Flat{s.halfX, s.halfZ}, Flat{-s.halfX, s.halfZ}, Flat{s.halfX, -s.halfZ},
                                  Flat{-s.halfX, -s.halfZ}})
            if (EnterCircle(p, v, corner, within, candidate)) t = std::min(t, candidate);
        if (t > 1) return CastResult::Miss;
        const Flat out = Outward(s, Flat{p.x + v.x * t, p.z + v.z * t});
        if (Length(out) <= 1e-6f && gap <= 0) return CastResult::Unknown;
        hit.fraction = t;
        hit.normal = Normal(s, out, side);
        return CastResult::Hit;
    }

    if (vertical && !level) {
        // In plan nothing changes: the heights must come within what the plan distance leaves.
        const Flat out = Outward(s, p);
        const float apart = Length(out);
        if (apart >= reach) return CastResult::Miss;
        const float within = std::sqrt(reach * reach - apart * apart);
        const float above = low - s.high, below = s.low - high;
        float gap = 0, speed = 0, side = 1;
        if (above >= 0) {
            gap = above, speed = -move.y();
        } else if (below >= 0) {
            gap = below, speed = move.y(), side = -1;
        } else {
            // Side by side: the contact is level, along the move.
            return apart > 1e-6f ? CastResult::Miss : CastResult::Unknown;
        }
        if (speed <= 0) return CastResult::Miss;
        const float t = gap <= within ? 0 : (gap - within) / speed;
        if (t > 1) return CastResult::Miss;
        const float up = side * std::min(gap, within);
        if (apart <= 1e-6f && up == 0) return CastResult::Unknown;
        hit.fraction = t;
        hit.normal = Normal(s, out, up);
        return CastResult::Hit;
    }
    return CastResult::Unknown;
}

}  // namespace

CastResult CastCapsule(const UprightCapsule& mover, const btVector3& move, const btCollisionObject& object,
                       CastHit& hit) {
    LevelShape s;
    if (!Describe(object, s)) return CastResult::Unknown;
    return Cast(mover, move, s, mover.radius + s.rounding, hit);
}

CastResult CastRayDown(const btVector3& from, float length, const btCollisionObject& object, CastHit& hit) {
    LevelShape s;
    if (!Describe(object, s)) return CastResult::Unknown;
    const Flat out = Outward(s, Local(s, from - s.origin));
    const float apart = Length(out);
    if (apart >= s.rounding) return CastResult::Miss;
    const float rise = std::sqrt(s.rounding * s.rounding - apart * apart);
    const float top = s.high + rise;
    if (from.y() < top) return from.y() < s.low - rise ? CastResult::Miss : CastResult::Unknown;
    const float distance = from.y() - top;
    if (distance > length) return CastResult::Miss;
    hit.fraction = length > 0 ? distance / length : 0;
    hit.normal = Normal(s, out, rise);
    return CastResult::Hit;
}

}  // namespace platform
