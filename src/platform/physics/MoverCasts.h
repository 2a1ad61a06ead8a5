#pragma once
// Inside the physics module only: closed forms of the casts the capsule mover makes most, against the
// shapes a station is built of. The mover's capsule always stands upright and moves either level or
// straight up or down; against an upright capsule (another character) or a level box (floors, tables,
// walls) the first contact of such a move is a small quadratic, where Bullet's general sweep iterates.
// They model the shapes exactly as Bullet does: a capsule is a segment widened by its radius, a box
// is its inner box widened by its margin (so its edges are rounded).
//
// Each answers Miss, Hit (fraction along the move and the surface normal at the contact, pointing
// towards the mover) or Unknown: a case outside the closed form (any other shape, a slanted move,
// shapes already inside each other), which the caller hands to Bullet for that object.
#include <btBulletCollisionCommon.h>

namespace platform {

enum class CastResult { Miss, Hit, Unknown };

struct CastHit {
    float fraction = 1;
    btVector3 normal{0, 1, 0};
};

// The moving capsule: an upright segment `halfHeight` above and below `centre`, widened by `radius`.
struct UprightCapsule {
    btVector3 centre;
    float halfHeight = 0;  // of the segment, without the round ends
    float radius = 0;
};

// Sweeps `mover` by `move` against `object`'s shape as it is placed now.
CastResult CastCapsule(const UprightCapsule& mover, const btVector3& move, const btCollisionObject& object,
                       CastHit& hit);
// The ray straight down from `from`, `length` long, against `object`'s shape.
CastResult CastRayDown(const btVector3& from, float length, const btCollisionObject& object, CastHit& hit);

}  // namespace platform
