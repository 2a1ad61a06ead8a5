#pragma once
// Inside the physics module only: the Bullet world and our records of what is in it. The public
// headers never include this, so nothing outside the module sees Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// glm and Bullet quaternions have the same components and the same product, so the left-handed
// conventions carry over unchanged.
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat{q.w(), q.x(), q.y(), q.z()};
}

enum class ColliderRole : uint8_t {
    Static,     // its own static object
    Riding,     // a trigger on a rigidbody: its own kinematic object, placed after every step
    Part,       // a solid shape inside a rigidbody's compound
    Character,  // a CharacterController's kinematic capsule
};

// What a Bullet object's user index says its user pointer is.
enum BulletOwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct RigidbodyEntry;

// A solid collider a character's capsule ran into on one of its moves. Collide-and-slide stops the
// capsule its skin width short of what it meets, so no contact point ever forms between them: the
// step reports these as the character's collisions instead.
struct MoverTouch {
    Ref<Collider> collider;
    Vec3 point{0.f};
    Vec3 normal{0.f};  // from the collider towards the capsule
};

struct ColliderEntry {
    Collider* collider = nullptr;
    uint64_t serial = 0;  // the component's creation order: the fixed order of reports
    ColliderRole role = ColliderRole::Static;
    bool trigger = false;
    int layer = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // null for a Part
    RigidbodyEntry* body = nullptr;             // the rigidbody it belongs to (Riding and Part)
    glm::mat4 placedFrom{0.f};                  // the object's matrix when the shape was last placed
    Vec3 shapeScale{0.f};                       // the lossy scale the shape was built for
    bool shapeDirty = true;
    bool awake = false;  // in the world's awake list for this step
    // A character's touches since the last step. The first move after a step starts the list afresh;
    // a step with no move before it keeps the last one (the capsule still stands where it touched).
    std::vector<MoverTouch> moverTouches;
    bool moverTouchesFresh = false;
};

struct RigidbodyEntry {
    Rigidbody* rigidbody = nullptr;
    uint64_t serial = 0;
    int layer = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;  // index = compound child index
    glm::mat4 placedFrom{0.f};          // the object's matrix as the body last wrote or read it
    Vec3 velocityBeforeStep{0.f};
    bool hasPendingPosition = false, hasPendingRotation = false;
    Vec3 pendingPosition{0.f};
    Quat pendingRotation{1, 0, 0, 0};
    bool inWorld = false;
    bool awake = false;
};

// One reported overlap or contact between two colliders; `lo` is the one created first.
enum class ContactKind : uint8_t { Trigger = 0, Collision = 1 };

struct ContactRecord {
    uint64_t lo = 0, hi = 0;
    ContactKind kind = ContactKind::Trigger;
    Ref<Collider> a, b;  // a: lo, b: hi
    bool operator<(const ContactRecord& o) const {
        if (lo != o.lo) return lo < o.lo;
        if (hi != o.hi) return hi < o.hi;
        return kind < o.kind;
    }
    bool SameKey(const ContactRecord& o) const { return lo == o.lo && hi == o.hi && kind == o.kind; }
};

struct FoundContact {
    ColliderEntry* lo = nullptr;  // created first
    ColliderEntry* hi = nullptr;
    ContactKind kind = ContactKind::Trigger;
    float distance = 0;
    Vec3 point{0};
    Vec3 normalTowardsA{0, 1, 0};  // points from hi towards lo
};

enum class ReportType : uint8_t { TriggerExit = 0, TriggerEnter = 1, CollisionEnter = 2 };

struct PendingReport {
    ReportType type = ReportType::TriggerExit;
    ContactRecord key;
    Vec3 point{0};
    Vec3 normalTowardsA{0};
    Vec3 velocityA{0}, velocityB{0};
    Ref<Rigidbody> bodyA, bodyB;  // taken when the report is made: a removed collider has none after
};

struct PhysicsImpl {
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    PhysicsWorld* owner = nullptr;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<RigidbodyEntry>> bodies;
    // Non-dynamic objects woken for this step because they moved or arrived; they sleep again after
    // it, so resting pairs cost nothing and keep their last contacts.
    std::vector<ColliderEntry*> awakeColliders;
    std::vector<RigidbodyEntry*> awakeBodies;

    std::vector<ContactRecord> contacts;  // sorted
    std::vector<ContactRecord> nextContacts;
    std::vector<FoundContact> found;
    std::vector<PendingReport> reports;
    // Reports of removals, one buffer per nesting level (a report may remove more colliders).
    std::vector<std::unique_ptr<std::vector<PendingReport>>> removalBuffers;
    size_t removalDepth = 0;

    // Reused by OverlapSphere.
    std::unique_ptr<btSphereShape> querySphere;
    std::unique_ptr<btCollisionObject> queryObject;

    // ---- helpers shared by the module's files ----
    static ColliderEntry* ColliderOf(const btCollisionObject* object, int childIndex);
    static RigidbodyEntry* BodyOf(const btCollisionObject* object);
    void Wake(ColliderEntry& e);
    void Wake(RigidbodyEntry& e);
    // Places an own-object collider's shape at its object's pose; rebuilds the shape if its scale or
    // dimensions changed. Returns true when anything moved.
    bool Place(ColliderEntry& e, bool force);
    btTransform ShapePose(const Collider& c) const;
    std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, Vec3 lossyScale) const;
    bool LayersCollide(int a, int b) const;
};

}  // namespace platform
