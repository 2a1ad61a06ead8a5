#include "platform/physics/CharacterController.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/MoverCasts.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;

// Whether the mover collides with a Bullet object at all: not itself, not triggers, not layers the
// matrix keeps apart. The sweeps, the ground ray and the broadphase scan all ask this.
bool MoverCollides(const PhysicsImpl& impl, const ColliderEntry& self, const btCollisionObject* o) {
    if (o == self.object.get() || !o->hasContactResponse()) return false;
    if (o->getUserIndex() == kOwnerCollider)
        return impl.LayersCollide(self.layer, static_cast<const ColliderEntry*>(o->getUserPointer())->layer);
    if (o->getUserIndex() == kOwnerBody)
        return impl.LayersCollide(self.layer, static_cast<const RigidbodyEntry*>(o->getUserPointer())->layer);
    return false;
}

// The closest solid the capsule would hit, ignoring itself, triggers, layers it does not collide
// with and surfaces it is moving away from or along (so touching a wall or the floor never holds it).
struct MoverSweep final : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweep(const PhysicsImpl& impl, const ColliderEntry& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          impl(impl),
          self(self),
          direction((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MoverCollides(impl, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const PhysicsImpl& impl;
    const ColliderEntry& self;
    btVector3 direction;
};

// The same filter for a ray (the cheap ground check).
struct MoverRay final : btCollisionWorld::ClosestRayResultCallback {
    MoverRay(const PhysicsImpl& impl, const ColliderEntry& self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), impl(impl), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MoverCollides(impl, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    const PhysicsImpl& impl;
    const ColliderEntry& self;
};

// The first look at a move, before any sweep: what the broadphase holds around the space the capsule
// may reach on the way (its path, a step up, the rise or the fall and the ground probe below).
// Most moves of a walking character touch nothing but the floor it stands on; when that is all there
// is near the path, the move has a closed form and Bullet is not asked (see LevelBoxUnderPath).
// Otherwise the sweeps test only what was found here, instead of walking the broadphase each time.
struct NearbyScan final : btBroadphaseAabbCallback {
    static constexpr int kCapacity = 32;  // beyond that the sweeps ask the whole world
    struct Found {
        const btCollisionObject* object;
        btVector3 lo, hi;  // its bounds
    };

    NearbyScan(const PhysicsImpl& impl, const ColliderEntry& self) : impl(impl), self(self) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!MoverCollides(impl, self, o)) return true;
        const btVector3& lo = proxy->m_aabbMin;
        const btVector3& hi = proxy->m_aabbMax;
        // The broadphase's own boxes are wider than the shapes' bounds.
        if (hi.x() < zoneLo.x() || lo.x() > zoneHi.x() || hi.y() < zoneLo.y() || lo.y() > zoneHi.y() ||
            hi.z() < zoneLo.z() || lo.z() > zoneHi.z())
            return true;
        if (count < kCapacity)
            found[count++] = {o, lo, hi};
        else
            overflow = true;
        if (crowded || hi.y() < yMin || lo.y() > yMax) return true;
        // The path is a segment in x/z widened by the radius; the bounds hold the whole shape, so
        // bounds clear of the widened path (measured from its middle) cannot be reached.
        const float dx =
            std::max(0.0f, std::abs(mid.x - (lo.x() + hi.x()) * 0.5f) - (hi.x() - lo.x()) * 0.5f);
        const float dz =
            std::max(0.0f, std::abs(mid.z - (lo.z() + hi.z()) * 0.5f) - (hi.z() - lo.z()) * 0.5f);
        if (dx * dx + dz * dz > reach * reach) return true;
        if (ground || !LevelBoxUnderPath(*o)) crowded = true;
        return true;
    }

    // A static box, level, with its top face below the capsule and its flat part (inside the rounded
    // edges) under the capsule's lowest point from the start of the path to its end: then the box
    // can only be met straight below that point.
    bool LevelBoxUnderPath(const btCollisionObject& o) {
        if (o.getUserIndex() != kOwnerCollider || !o.isStaticObject()) return false;
        const btCollisionShape* shape = o.getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        const auto* box = static_cast<const btBoxShape*>(shape);
        const btTransform& pose = o.getWorldTransform();
        const btMatrix3x3& basis = pose.getBasis();
        const btVector3 up = basis.getRow(1);  // how high each local axis reaches
        if (std::abs(up.x()) > 1e-6f || std::abs(up.z()) > 1e-6f) return false;
        const btVector3 half = box->getHalfExtentsWithMargin();
        const float flatX = half.x() - box->getMargin() - 1e-4f, flatZ = half.z() - box->getMargin() - 1e-4f;
        const btVector3 acrossX = basis.getColumn(0), acrossZ = basis.getColumn(2);
        for (const Vec3& p : {from, to}) {
            const btVector3 d(p.x - pose.getOrigin().x(), 0, p.z - pose.getOrigin().z());
            if (std::abs(d.dot(acrossX)) > flatX || std::abs(d.dot(acrossZ)) > flatZ) return false;
        }
        const float top = pose.getOrigin().y() + std::abs(up.x()) * half.x() + std::abs(up.y()) * half.y() +
                          std::abs(up.z()) * half.z();
        // Resting right on it (or in it) is left to the sweeps, which decide contact the same way
        // for every shape.
        if (bottom - top < 1e-3f) return false;
        ground = &o;
        groundTop = top;
        return true;
    }

    const PhysicsImpl& impl;
    const ColliderEntry& self;
    btVector3 zoneLo{0, 0, 0}, zoneHi{0, 0, 0};  // all the move's sweeps stay inside
    Vec3 from{0}, to{0}, mid{0};                 // the capsule centre's horizontal path
    float reach = 0;                             // radius plus half the path, plus a margin
    float yMin = 0, yMax = 0;                    // the height the path, the fall and the probe span
    float bottom = 0;                            // the capsule's lowest point
    const btCollisionObject* ground = nullptr;
    float groundTop = 0;
    bool crowded = false;  // something besides the ground is near the path
    Found found[kCapacity];
    int count = 0;
    bool overflow = false;
};

struct Hit {
    bool hit = false;
    float distance = 0;  // how far the capsule got before touching
    Vec3 normal{0};
    const btCollisionObject* object = nullptr;
};

struct Mover {
    PhysicsImpl& impl;
    ColliderEntry& self;
    const btConvexShape& shape;
    float skin;
    float minWalkableY;  // cos(slope limit)
    NearbyScan& near;    // filled by ClearMove before any sweep

    Hit Sweep(Vec3 from, Vec3 delta) const {
        Hit h;
        const float length = glm::length(delta);
        if (length < kMinMove) return h;
        const btVector3 a = ToBt(from), b = ToBt(from + delta);
        const btTransform fromPose(btQuaternion::getIdentity(), a), toPose(btQuaternion::getIdentity(), b);
        MoverSweep cb(impl, self, a, b);
        if (near.overflow) {
            impl.world->convexSweepTest(&shape, fromPose, toPose, cb);
        } else {
            // What the scan found, culled by the bounds of this sweep as the broadphase would.
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const UprightCapsule mover{a, capsule.getHalfHeight(), capsule.getRadius()};
            const btVector3 extent(mover.radius, mover.halfHeight + mover.radius, mover.radius);
            btVector3 lo = a, hi = a;
            lo.setMin(b);
            hi.setMax(b);
            lo -= extent;
            hi += extent;
            const btVector3 move = b - a;
            for (int i = 0; i < near.count; ++i) {
                const NearbyScan::Found& f = near.found[i];
                if (f.hi.x() < lo.x() || f.lo.x() > hi.x() || f.hi.y() < lo.y() || f.lo.y() > hi.y() ||
                    f.hi.z() < lo.z() || f.lo.z() > hi.z())
                    continue;
                CastHit c;
                switch (CastCapsule(mover, move, *f.object, c)) {
                    case CastResult::Miss:
                        break;
                    case CastResult::Hit:
                        // The same choice as MoverSweep's: the closest contact the move goes into.
                        if (c.fraction < cb.m_closestHitFraction && c.normal.dot(cb.direction) <= -1e-4f) {
                            cb.m_closestHitFraction = c.fraction;
                            cb.m_hitNormalWorld = c.normal;
                            cb.m_hitPointWorld = a.lerp(b, c.fraction);
                            cb.m_hitCollisionObject = f.object;
                        }
                        break;
                    case CastResult::Unknown:
                        btCollisionWorld::objectQuerySingle(
                            &shape, fromPose, toPose, const_cast<btCollisionObject*>(f.object),
                            f.object->getCollisionShape(), f.object->getWorldTransform(), cb, 0);
                        break;
                }
            }
        }
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = cb.m_closestHitFraction * length;
        h.normal = Normalized(FromBt(cb.m_hitNormalWorld));
        h.object = cb.m_hitCollisionObject;
        return h;
    }

    // True when the capsule already stands on flat ground (within the skin width below its lowest
    // point, straight under its centre). Nothing under the rest of the capsule can be closer than
    // that without touching it already, so no sweep is needed and nothing moves.
    bool StandingOnFlatGround(Vec3 centre, float halfHeight) const {
        const float length = halfHeight + skin * 2;
        const btVector3 a = ToBt(centre), b = ToBt(centre - Vec3{0, length, 0});
        MoverRay cb(impl, self, a, b);
        if (near.overflow) {
            impl.world->rayTest(a, b, cb);
        } else {
            const btTransform fromPose(btQuaternion::getIdentity(), a),
                toPose(btQuaternion::getIdentity(), b);
            for (int i = 0; i < near.count; ++i) {
                const NearbyScan::Found& f = near.found[i];
                if (f.hi.x() < a.x() || f.lo.x() > a.x() || f.hi.z() < a.z() || f.lo.z() > a.z() ||
                    f.lo.y() > a.y() || f.hi.y() < b.y())
                    continue;
                CastHit c;
                switch (CastRayDown(a, length, *f.object, c)) {
                    case CastResult::Miss:
                        break;
                    case CastResult::Hit:
                        if (c.fraction < cb.m_closestHitFraction) {
                            cb.m_closestHitFraction = c.fraction;
                            cb.m_hitNormalWorld = c.normal;
                            cb.m_hitPointWorld = a.lerp(b, c.fraction);
                            cb.m_collisionObject = f.object;
                        }
                        break;
                    case CastResult::Unknown:
                        btCollisionWorld::rayTestSingle(
                            fromPose, toPose, const_cast<btCollisionObject*>(f.object),
                            f.object->getCollisionShape(), f.object->getWorldTransform(), cb);
                        break;
                }
            }
        }
        if (!cb.hasHit() || cb.m_hitNormalWorld.y() < 0.9999f) return false;
        const float gap = cb.m_closestHitFraction * length - halfHeight;
        return gap >= -1e-4f && gap <= skin + 1e-4f;
    }

    bool Walkable(Vec3 n) const { return n.y >= minWalkableY - 1e-4f; }

    // The whole move in closed form when nothing but level ground is near its path (NearbyScan);
    // false when it needs the sweeps. It decides exactly what the sweeps would: the path is clear,
    // a rise meets nothing, and the ray and the fall below find the ground's top face.
    bool ClearMove(Vec3 centre, Vec3 across, float vertical, float halfHeight, float radius, float probe,
                   float stepOffset, Vec3& pos, bool& grounded, CollisionFlags& flags) const {
        constexpr float kMargin = 0.01f;  // well beyond the sweeps' own tolerance
        const Vec3 end = centre + across;
        NearbyScan& scan = near;
        scan.from = centre;
        scan.to = end;
        scan.mid = (centre + end) * 0.5f;
        const float length = glm::length(across);
        scan.reach = radius + length * 0.5f + kMargin;
        scan.bottom = centre.y - halfHeight;
        scan.yMin = scan.bottom - std::max(std::max(-vertical, 0.0f) + probe, skin * 2) - kMargin;
        scan.yMax = centre.y + halfHeight + std::max(vertical, 0.0f) + kMargin;
        // Sliding never takes the capsule farther than the move's length from where it started (it
        // may turn up or down a slope); stepping up lifts it first; the fall and the probe go below.
        const float aside = length + radius + kMargin;
        scan.zoneLo = btVector3(centre.x - aside,
                                scan.bottom - length - std::max(-vertical, 0.0f) - probe - skin * 2 - kMargin,
                                centre.z - aside);
        scan.zoneHi =
            btVector3(centre.x + aside,
                      centre.y + halfHeight + length + stepOffset + std::max(vertical, 0.0f) + kMargin,
                      centre.z + aside);
        impl.broadphase->aabbTest(scan.zoneLo, scan.zoneHi, scan);
        if (scan.crowded) return false;

        pos = end;
        grounded = false;
        if (vertical > kMinMove) {
            pos.y += vertical;
            return true;
        }
        const float gap = scan.bottom - scan.groundTop;
        if (scan.ground && gap <= skin + 1e-4f) {
            // Standing on it, as the ground ray would find.
            grounded = true;
            flags = flags | CollisionFlags::Below;
            return true;
        }
        const float fall = -vertical;
        if (scan.ground && gap <= fall + probe) {
            pos.y -= std::min(std::max(0.0f, gap - skin), fall + probe);
            grounded = true;
            flags = flags | CollisionFlags::Below;
        } else {
            pos.y -= fall;
        }
        return true;
    }

    // Notes what the capsule met with its centre at `centre`, for the step to report.
    void Touch(const Hit& h, Vec3 centre) const {
        const ColliderEntry* other = PhysicsImpl::ColliderOf(h.object, -1);
        if (!other || !other->collider) return;
        const float radius = static_cast<const btCapsuleShape&>(shape).getRadius();
        self.moverTouches.push_back(
            MoverTouch{Ref<Collider>(other->collider), centre - h.normal * radius, h.normal});
    }

    // Collide-and-slide: returns where the capsule centre ends; `blocked` tells whether something too
    // steep to walk on stopped part of the move, `touched` whether anything did.
    Vec3 Slide(Vec3 pos, Vec3 move, bool& blocked, bool& touched) const {
        Vec3 remaining = move;
        for (int i = 0; i < kSlideIterations && glm::length(remaining) > kMinMove; ++i) {
            const float length = glm::length(remaining);
            const Vec3 dir = remaining / length;
            const Hit h = Sweep(pos, remaining);
            if (!h.hit) return pos + remaining;
            touched = true;
            Touch(h, pos + dir * h.distance);
            // Stop `skin` short of the surface, measured along its normal (along the move a grazing
            // approach would end up much closer).
            const float approach = std::max(-glm::dot(dir, h.normal), 0.05f);
            const float travel = std::max(0.0f, h.distance - skin / approach);
            pos += dir * travel;
            Vec3 n = h.normal;
            if (!Walkable(n)) {
                // A wall (or a slope too steep): slide along it horizontally, never up it.
                blocked = true;
                n = Normalized(Vec3{n.x, 0, n.z});
                if (n == Vec3{0}) break;
            }
            const Vec3 left = dir * (length - travel);
            remaining = left - glm::dot(left, n) * n;
            if (!Walkable(h.normal) && remaining.y > 0) remaining.y = 0;
        }
        return pos;
    }
};

}  // namespace

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
    t.Base<Collider>()
        .Field("radius", &CharacterController::_radius)
        .Field("height", &CharacterController::_height)
        .Field("stepOffset", &CharacterController::_stepOffset)
        .Field("slopeLimit", &CharacterController::_slopeLimit)
        .Field("skinWidth", &CharacterController::_skinWidth);
}

void CharacterController::SetRadius(float radius) {
    _radius = radius > 0.001f ? radius : 0.001f;
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    _height = height > 0 ? height : 0;
    ShapeChanged();
}

CollisionFlags CharacterController::Move(Vec3 displacement) {
    Transform& t = GetTransform();
    const float dt = Time::DeltaTime();
    ColliderEntry* e = Entry();
    PhysicsWorld* world = PhysicsWorld::TryGet();
    if (!e || !world || !e->object || !IsActiveAndEnabled()) {
        // Outside a world there is nothing to collide with.
        t.SetPosition(t.Position() + displacement);
        _velocity = dt > 0 ? displacement / dt : Vec3{0};
        return _flags = CollisionFlags::None;
    }
    PhysicsImpl& impl = world->Impl();
    if (!e->moverTouchesFresh) {
        e->moverTouches.clear();
        e->moverTouchesFresh = true;
    }
    // The shape follows teleports and size changes before it is swept.
    impl.Place(*e, false);
    NearbyScan near(impl, *e);
    const Mover m{impl,
                  *e,
                  *static_cast<const btConvexShape*>(e->shape.get()),
                  _skinWidth,
                  std::cos(_slopeLimit * kDeg2Rad),
                  near};
    const auto* capsule = static_cast<const btCapsuleShape*>(e->shape.get());
    const float halfHeight = capsule->getHalfHeight() + capsule->getRadius();
    const Vec3 startCentre = t.TransformPoint(_center);
    Vec3 pos = startCentre;
    CollisionFlags flags = CollisionFlags::None;
    const Vec3 horizontal{displacement.x, 0, displacement.z};
    const float vertical = displacement.y;
    const float probe = _skinWidth + 0.02f;  // how far below the feet still counts as standing
    bool grounded = false;
    const bool across = glm::length(horizontal) > kMinMove;

    if (!m.ClearMove(startCentre, across ? horizontal : Vec3{0}, vertical, halfHeight, capsule->getRadius(),
                     probe, _stepOffset, pos, grounded, flags)) {
        // Something is near its path: collide and slide.
        bool stepped = false;
        if (across) {
            bool blocked = false, touched = false;
            const Vec3 flat = m.Slide(pos, horizontal, blocked, touched);
            pos = flat;
            if (touched) flags = flags | CollisionFlags::Sides;
            if (blocked && _stepOffset > 0 && _isGrounded) {
                // Try the move again from `stepOffset` higher; keep it if it went farther and lands on
                // walkable ground.
                const Hit up = m.Sweep(startCentre, Vec3{0, _stepOffset, 0});
                const float lift = up.hit ? std::max(0.0f, up.distance - _skinWidth) : _stepOffset;
                if (lift > kMinMove) {
                    bool b2 = false, t2 = false;
                    const Vec3 raised = m.Slide(startCentre + Vec3{0, lift, 0}, horizontal, b2, t2);
                    const Hit down = m.Sweep(raised, Vec3{0, -(lift + probe), 0});
                    const auto progress = [&](Vec3 p) {
                        return glm::length(Vec3{p.x - startCentre.x, 0, p.z - startCentre.z});
                    };
                    if (down.hit && m.Walkable(down.normal) && progress(raised) > progress(flat) + kMinMove) {
                        pos = raised - Vec3{0, std::max(0.0f, down.distance - _skinWidth), 0};
                        grounded = true;
                        stepped = true;
                    }
                }
            }
        }

        if (vertical > kMinMove) {
            const Hit h = m.Sweep(pos, Vec3{0, vertical, 0});
            if (h.hit) {
                pos.y += std::max(0.0f, h.distance - _skinWidth);
                flags = flags | CollisionFlags::Above;
            } else {
                pos.y += vertical;
            }
        } else if (!stepped && m.StandingOnFlatGround(pos, halfHeight)) {
            grounded = true;
            flags = flags | CollisionFlags::Below;
        } else if (!stepped) {
            const float fall = -vertical;
            const Hit h = m.Sweep(pos, Vec3{0, -(fall + probe), 0});
            if (h.hit && h.distance <= fall + probe) {
                const float drop = std::max(0.0f, h.distance - _skinWidth);
                // Standing ground is kept to: snap down onto it; a steep face below only stops the fall.
                pos.y -= std::min(drop, fall + (m.Walkable(h.normal) ? probe : 0.0f));
                grounded = m.Walkable(h.normal);
                flags = flags | CollisionFlags::Below;
            } else {
                pos.y -= fall;
            }
        }
    }

    const Vec3 moved = pos - startCentre;
    t.SetPosition(t.Position() + moved);
    _isGrounded = grounded;
    _flags = flags;
    _velocity = dt > 0 ? moved / dt : Vec3{0};
    // The capsule is where the character is now, for the other movers and the next step's triggers.
    impl.Place(*e, false);
    return flags;
}

bool CharacterController::SimpleMove(Vec3 speed) {
    const float dt = Time::DeltaTime();
    PhysicsWorld* world = PhysicsWorld::TryGet();
    const float gravity = world ? world->Gravity().y : -9.81f;
    _fallSpeed = _isGrounded ? gravity * dt : _fallSpeed + gravity * dt;
    Move(Vec3{speed.x * dt, _fallSpeed * dt, speed.z * dt});
    if (_isGrounded) _fallSpeed = 0;
    return _isGrounded;
}

}  // namespace platform
