/*
 * Runs the Bullet world behind the physics components. Adding a collider or rigidbody creates a
 * record that owns its Bullet objects, while the component keeps a plain pointer to that record.
 * Simulate copies changed transforms into Bullet, steps, writes dynamic poses back, then compares
 * the sorted list of touching pairs with the previous one to find what began or ended. Hooks run
 * last, once the lists are settled, because they may add or remove colliders. Ray, sphere-cast and
 * overlap queries read the same Bullet world and turn its objects back into colliders through
 * their user pointers.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Camera.h"

namespace platform {

namespace {

// An overlap starts when the shapes touch (within this) and lasts while Bullet keeps a contact point
// for the pair, so resting and grazing contacts do not flicker between enter and exit.
constexpr float kEnterDistance = 0.001f;
// A pair 0.02 apart is not reported as new, since that is above kEnterDistance, but a pair already
// in contact lasts, since it is below this.
constexpr float kStayDistance = 0.03f;
constexpr float kFarAway = 1e5f;

// Compares bits, not numbers: 0 and -0 count as different, which costs one extra placement, while
// an untouched matrix compares equal even if it holds NaN.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

// What a pair filter needs to know about one side.
struct Side {
    int layer = 0;
    bool trigger = false;
    bool moves = false;    // rides on a rigidbody or is a character
    bool dynamic = false;  // part of a dynamic body
    const RigidbodyEntry* body = nullptr;
};

Side SideOf(const ColliderEntry& e) {
    Side s;
    s.layer = e.layer;
    s.trigger = e.trigger;
    // A character has no body entry, so its role has to be tested as well.
    s.moves = e.body != nullptr || e.role == ColliderRole::Character;
    // Riding triggers and parts of kinematic bodies are not dynamic, even though they move.
    s.dynamic = e.role == ColliderRole::Part && e.body && !e.body->rigidbody->IsKinematic();
    s.body = e.body;
    return s;
}

// Stands for a whole body in the broadphase. The trigger flag stays false because a compound holds
// solid parts only.
Side SideOf(const RigidbodyEntry& e) {
    Side s;
    s.layer = e.layer;
    s.moves = true;
    s.dynamic = !e.rigidbody->IsKinematic();
    s.body = &e;
    return s;
}

// Decides which pairs matter, both for the broadphase and for single contacts in Simulate. Two
// solids need a dynamic side: a crate on a floor counts, a kinematic platform against a wall does
// not. Two triggers need one that moves. A trigger and a solid always count, even when both are
// static.
bool PairWanted(const PhysicsImpl& impl, const Side& a, const Side& b) {
    // Colliders of one body never report each other. The null test keeps two colliders without a
    // body from looking like the same body.
    if (a.body && a.body == b.body) return false;
    if (!impl.LayersCollide(a.layer, b.layer)) return false;
    if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;
    if (a.trigger && b.trigger) return a.moves || b.moves;
    return true;
}

// Turns the user index and pointer back into our record. Returns false and leaves `out` alone for
// an object that carries neither index.
bool SideOfObject(const btCollisionObject* o, Side& out) {
    if (o->getUserIndex() == kOwnerCollider) {
        out = SideOf(*static_cast<const ColliderEntry*>(o->getUserPointer()));
        return true;
    }
    if (o->getUserIndex() == kOwnerBody) {
        out = SideOf(*static_cast<const RigidbodyEntry*>(o->getUserPointer()));
        return true;
    }
    return false;
}

// Bullet's pair cache asks this when it is about to add a pair, not again for pairs it already
// holds. A changed layer or matrix therefore needs refreshBroadphaseProxy to take effect.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsImpl& impl) : _impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a, b;
        if (!SideOfObject(static_cast<btCollisionObject*>(p0->m_clientObject), a)) return false;
        if (!SideOfObject(static_cast<btCollisionObject*>(p1->m_clientObject), b)) return false;
        return PairWanted(_impl, a, b);
    }

private:
    const PhysicsImpl& _impl;
};

// Queries read the object's layer as it is now, not as of the last step.
bool QueryWants(const ColliderEntry* e, uint32_t mask, bool triggers) {
    // The entry is tested first because ColliderOf returns null for a body without parts.
    return e && LayerMask::Includes(mask, e->collider->GetSceneObject().Layer()) && (triggers || !e->trigger);
}

// Coarse test on the broadphase proxy. An object with its own collider gets its final answer here,
// while a body passes as soon as it has any part.
bool QueryWantsObject(const btCollisionObject* o, uint32_t mask, bool triggers) {
    if (o->getUserIndex() == kOwnerCollider)
        return QueryWants(static_cast<const ColliderEntry*>(o->getUserPointer()), mask, triggers);
    if (o->getUserIndex() == kOwnerBody) {
        // Layers are checked per part once a part is hit.
        return !static_cast<const RigidbodyEntry*>(o->getUserPointer())->parts.empty();
    }
    return false;
}

// Finds the closest collider that the mask and trigger choice let through, and remembers its entry
// beside Bullet's own hit data.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryWantsObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child index in m_triangleIndex. A plain shape brings no
        // shape info, and -1 stands for that.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = PhysicsImpl::ColliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction leaves the ray at its full remaining length, so a
        // refused part does not hide an accepted collider behind it.
        if (!QueryWants(e, mask, triggers)) return m_closestHitFraction;
        // Bullet passes on only hits that are no farther than the closest so far, so the last one
        // stored is the nearest: after hits at 0.6 and then 0.4 of the ray, `hit` is the one at
        // 0.4.
        hit = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    bool triggers;
    ColliderEntry* hit = nullptr;
};

// The same scheme as RayCallback for a moving convex shape; SphereCast uses it.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestConvexResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryWantsObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = PhysicsImpl::ColliderOf(r.m_hitCollisionObject, child);
        // As with rays, a refused hit must not shorten the sweep.
        if (!QueryWants(e, mask, triggers)) return m_closestHitFraction;
        hit = e;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    bool triggers;
    ColliderEntry* hit = nullptr;
};

// Collects the entries that touch the query object. One entry may be added several times, once per
// contact point, and OverlapSphere removes the repeats.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* self, uint32_t mask, bool triggers,
                    std::vector<ColliderEntry*>& out)
        : self(self), mask(mask), triggers(triggers), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryWantsObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where the shapes are merely near each other. A positive
        // distance is a gap, so anything above this small tolerance is not an overlap.
        if (cp.getDistance() > 1e-4f) return 0;
        // The query object may come as either side of the pair, so the other side is picked by
        // comparing pointers.
        const bool selfFirst = w0->getCollisionObject() == self;
        ColliderEntry* e = selfFirst ? PhysicsImpl::ColliderOf(w1->getCollisionObject(), index1)
                                     : PhysicsImpl::ColliderOf(w0->getCollisionObject(), index0);
        if (QueryWants(e, mask, triggers)) out.push_back(e);
        return 0;
    }
    const btCollisionObject* self;
    uint32_t mask;
    bool triggers;
    std::vector<ColliderEntry*>& out;
};

// Calls `f` on every component of the object, as long as the object and `guard` live.
template <class F>
void ForEachComponent(SceneObject& object, const Ref<Collider>& guard, F f) {
    // A hook may destroy the object it runs on. The loop tests `alive` before it touches `object`,
    // and reads the size again each round because a hook may also add or remove components.
    Ref<SceneObject> alive(&object);
    for (size_t i = 0; alive && guard && i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        // Components that have not awoken yet get no hooks.
        if (c->HasAwoken()) f(*c);
    }
}

// Hooks of the collider's object and, when different, of its rigidbody's object.
template <class F>
void SendToSide(const Ref<Collider>& self, const Ref<Rigidbody>& body, const Ref<Collider>& other, F f) {
    if (!self || !other) return;
    SceneObject& own = self->GetSceneObject();
    ForEachComponent(own, other, f);
    // Read after the first round of hooks, which may have destroyed the body or the collider
    // itself; `self` is tested again for the same reason.
    Rigidbody* rb = body.Get();
    if (rb && self && &rb->GetSceneObject() != &own) ForEachComponent(rb->GetSceneObject(), other, f);
}

// Gives an empty Ref for a missing collider or one without a rigidbody.
Ref<Rigidbody> BodyRef(const Collider* c) {
    return Ref<Rigidbody>(c ? c->AttachedRigidbody() : nullptr);
}

// Records both bodies while the colliders are still attached. Point, normal and velocities stay
// zero; Simulate fills them in for enters, and exits do not use them.
PendingReport MakeReport(ReportType type, const ContactRecord& key) {
    PendingReport r;
    r.type = type;
    r.key = key;
    r.bodyA = BodyRef(key.a.Get());
    r.bodyB = BodyRef(key.b.Get());
    return r;
}

// Tells side a (the lower serial) first, then side b. Either collider may die on the way, and
// SendToSide then does nothing for the side still to come.
void Deliver(const PendingReport& r) {
    const Ref<Collider>& a = r.key.a;
    const Ref<Collider>& b = r.key.b;
    switch (r.type) {
        case ReportType::TriggerExit:
            SendToSide(a, r.bodyA, b, [&](Component& c) { c.OnTriggerExit(*b); });
            SendToSide(b, r.bodyB, a, [&](Component& c) { c.OnTriggerExit(*a); });
            break;
        case ReportType::TriggerEnter:
            SendToSide(a, r.bodyA, b, [&](Component& c) { c.OnTriggerEnter(*b); });
            SendToSide(b, r.bodyB, a, [&](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case ReportType::CollisionEnter: {
            // Each side gets the other's velocity relative to its own and a normal pointing
            // towards itself. If A rests and B falls at (0, -5, 0), A is told (0, -5, 0) and B is
            // told (0, 5, 0).
            Collision forA{b.Get(), r.bodyB.Get(), r.point, r.normalTowardsA, r.velocityB - r.velocityA};
            SendToSide(a, r.bodyA, b, [&](Component& c) { c.OnCollisionEnter(forA); });
            Collision forB{a.Get(), r.bodyA.Get(), r.point, -r.normalTowardsA, r.velocityA - r.velocityB};
            SendToSide(b, r.bodyB, a, [&](Component& c) { c.OnCollisionEnter(forB); });
            break;
        }
    }
}

// Uses the velocity saved before the step, because by the time of the report the solver has
// already changed it. Colliders without a body that are not characters count as standing still.
Vec3 VelocityOf(const ColliderEntry& e) {
    if (e.body) return e.body->velocityBeforeStep;
    if (e.role == ColliderRole::Character)
        return static_cast<const CharacterController*>(e.collider)->Velocity();
    return Vec3{0};
}

}  // namespace

// ---- PhysicsImpl helpers ----------------------------------------------------------------------

ColliderEntry* PhysicsImpl::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kOwnerCollider)
        return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() == kOwnerBody) {
        auto* body = static_cast<RigidbodyEntry*>(object->getUserPointer());
        if (body->parts.empty()) return nullptr;
        // An index outside the list, such as the -1 of a hit without child info, falls back to the
        // first part. With three parts, 2 gives the third and 3 gives the first.
        if (childIndex < 0 || childIndex >= static_cast<int>(body->parts.size())) return body->parts.front();
        return body->parts[childIndex];
    }
    return nullptr;
}

RigidbodyEntry* PhysicsImpl::BodyOf(const btCollisionObject* object) {
    return object && object->getUserIndex() == kOwnerBody
               ? static_cast<RigidbodyEntry*>(object->getUserPointer())
               : nullptr;
}

bool PhysicsImpl::LayersCollide(int a, int b) const {
    return LayerMask::Includes(owner->CollisionMask(a), b);
}

void PhysicsImpl::Wake(ColliderEntry& e) {
    // A part has no object of its own; callers wake its body instead.
    if (!e.object) return;
    e.object->forceActivationState(ACTIVE_TAG);
    // The flag keeps an entry in the list at most once, however often it moves before the step.
    // Simulate clears the flag and empties the list together.
    if (!e.awake) {
        e.awake = true;
        awakeColliders.push_back(&e);
    }
}

// A dynamic body is only activated, and Bullet decides when it sleeps again. A kinematic one goes
// on the awake list, so Simulate puts it back to sleep after the step.
void PhysicsImpl::Wake(RigidbodyEntry& e) {
    if (!e.rigidbody->IsKinematic()) {
        e.body->activate(true);
        return;
    }
    e.body->forceActivationState(ACTIVE_TAG);
    if (!e.awake) {
        e.awake = true;
        awakeBodies.push_back(&e);
    }
}

// The pose holds rotation and position but no scale; BuildShape works the scale into the
// dimensions instead.
btTransform PhysicsImpl::ShapePose(const Collider& c) const {
    const Transform& t = c.GetTransform();
    return btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.Center())));
}

// Makes a shape in world units from the collider's dimensions and its object's scale. Each
// dimension has a small lower limit, so a zero size still gives a shape with some volume.
std::unique_ptr<btCollisionShape> PhysicsImpl::BuildShape(const Collider& c, Vec3 s) const {
    // Mirrored objects have negative scale, which must not turn into negative dimensions.
    s = glm::abs(s);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // Bullet wants half sizes: a side of 2 under a scale of 3 becomes 3, and a side of 0
        // becomes 0.0001.
        Vec3 half = glm::max(glm::abs(box->Size()) * s * 0.5f, Vec3{1e-4f});
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // The default margin would round off small boxes; keep it well inside the smallest side.
        shape->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
        return shape;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
        // gives 1.5.
        float r = std::max(std::abs(sphere->Radius()) * std::max({s.x, s.y, s.z}), 1e-4f);
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
        float r = std::max(cc->Radius() * std::max(s.x, s.z), 1e-3f);
        // Height includes the round ends, while Bullet's capsule height is only the straight part
        // between them. Radius 0.5 and height 2 give a straight part of 1; a height of 0.6 is
        // first raised to 1, leaving a straight part of 0.
        float h = std::max(cc->Height() * s.y, 2 * r);
        return std::make_unique<btCapsuleShape>(r, h - 2 * r);
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        // The axis indexes the scale below, so a direction outside 0 to 2 is clamped first.
        const int axis = Clamp(capsule->Direction(), 0, 2);
        // The radius grows with the larger of the two scales across the axis, the height with the
        // scale along it. Direction 2, radius 0.5, height 2 and scale (1, 2, 3) give a radius of
        // 1, a full height of 6 and a straight part of 4.
        const float across = axis == 0   ? std::max(s.y, s.z)
                             : axis == 1 ? std::max(s.x, s.z)
                                         : std::max(s.x, s.y);
        float r = std::max(capsule->Radius() * across, 1e-3f);
        float h = std::max(capsule->Height() * s[axis], 2 * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h - 2 * r);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h - 2 * r);
        return std::make_unique<btCapsuleShape>(r, h - 2 * r);
    }
    // Any other collider type gets a sphere of radius 0.5, so callers never receive null.
    return std::make_unique<btSphereShape>(0.5f);
}

bool PhysicsImpl::Place(ColliderEntry& e, bool force) {
    if (!e.object) return false;
    const Transform& t = e.collider->GetTransform();
    const glm::mat4& m = t.LocalToWorld();
    // The usual way out for resting colliders: with the same matrix and a clean shape nothing is
    // touched, and the object stays asleep.
    if (!force && !e.shapeDirty && SameMatrix(m, e.placedFrom)) return false;
    const Vec3 scale = t.LossyScale();
    bool refresh = false;
    // Moving or turning keeps the shape. Only a changed scale or changed dimensions need a new
    // one.
    if (e.shapeDirty || scale != e.shapeScale) {
        auto shape = BuildShape(*e.collider, scale);
        // The object must point to the new shape before the move below frees the old one.
        e.object->setCollisionShape(shape.get());
        // False for the first shape after Attach, when there are no earlier pairs to renew.
        refresh = e.shape != nullptr;
        e.shape = std::move(shape);
        e.shapeScale = scale;
        e.shapeDirty = false;
    }
    e.object->setWorldTransform(ShapePose(*e.collider));
    e.placedFrom = m;
    // Attach places the object before adding it to the world. It has no broadphase handle then,
    // and its bounds are made on adding.
    if (e.object->getBroadphaseHandle()) {
        // A new shape means new collision algorithms for its pairs.
        if (refresh) world->refreshBroadphaseProxy(e.object.get());
        world->updateSingleAabb(e.object.get());
    }
    Wake(e);
    return true;
}

// ---- PhysicsWorld -----------------------------------------------------------------------------

namespace {
// Builds the parts in the order they depend on each other. Bullet keeps plain pointers to them, so
// PhysicsImpl must own them for as long as the world lives.
void BuildImpl(PhysicsImpl& impl) {
    impl.dispatcher = std::make_unique<btCollisionDispatcher>(&impl.configuration);
    impl.broadphase = std::make_unique<btDbvtBroadphase>();
    // New pairs are looked for once per step, for everything that moved, not on every move: a crowd
    // of characters moves hundreds of times between two steps.
    impl.broadphase->m_deferedcollide = true;
    impl.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    impl.world = std::make_unique<btDiscreteDynamicsWorld>(impl.dispatcher.get(), impl.broadphase.get(),
                                                           impl.solver.get(), &impl.configuration);
    impl.filter = std::make_unique<PairFilter>(impl);
    impl.world->getPairCache()->setOverlapFilterCallback(impl.filter.get());
    // Shapes at rest keep their bounds; whatever moves updates its own.
    impl.world->setForceUpdateAllAabbs(false);
    // The query sphere and its object are never added to the world, so the simulation does not see
    // them. The radius of 1 is a placeholder that OverlapSphere replaces.
    impl.querySphere = std::make_unique<btSphereShape>(1.0f);
    impl.queryObject = std::make_unique<btCollisionObject>();
    impl.queryObject->setCollisionShape(impl.querySphere.get());
}
}  // namespace

// Starts from defaults that let all layers collide, then applies the first settings asset already
// loaded, if any. Settings loaded later arrive through PhysicsSettings::OnLoaded.
PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<PhysicsImpl>()) {
    _impl->owner = this;
    BuildImpl(*_impl);
    for (auto& row : _matrix) row = LayerMask::kEverything;
    const PhysicsSettings defaults;
    for (size_t i = 0; i < defaults.layerNames.size() && i < kLayerCount; ++i)
        _layerNames[i] = defaults.layerNames[i];
    SetGravity(defaults.gravity);
    std::vector<PhysicsSettings*> settings;
    AssetDatabase::Instance().FindAll(settings);
    if (!settings.empty()) ApplySettings(*settings.front());
    // The hook captures `this`, so the destructor has to remove it. Each run of the physics phase
    // makes one step of the fixed time.
    _hook = engine.AddFrameHook(FramePhase::Physics, [this] { Simulate(Time::FixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    _engine.RemoveFrameHook(_hook);
    // Components normally leave before the world goes; detach whatever is left so none of them keeps
    // a dangling record.
    for (auto& e : _impl->colliders) {
        // Bullet holds plain pointers, so each object has to leave the world before the record
        // that owns it is freed below. Parts have no object and go with their body.
        if (e->object) _impl->world->removeCollisionObject(e->object.get());
        e->collider->_entry = nullptr;
    }
    for (auto& b : _impl->bodies) {
        if (b->inWorld) _impl->world->removeRigidBody(b->body.get());
        b->rigidbody->_entry = nullptr;
    }
    _impl->colliders.clear();
    _impl->bodies.clear();
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(_impl->world->getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    _impl->world->setGravity(ToBt(gravity));
    // Setting the world's gravity also writes it to Bullet's active bodies, so bodies that opted
    // out are set back to zero.
    for (auto& b : _impl->bodies)
        if (!b->rigidbody->UseGravity()) b->body->setGravity(btVector3(0, 0, 0));
}

// Sets both rows of the matrix so that it stays symmetric: ignoring 8 and 9 clears bit 9 in row 8
// and bit 8 in row 9. Layer numbers wrap into 0 to 31.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a &= 31;
    b &= 31;
    // ApplySettings calls this for every pair of layers, so an unchanged pair must not cost a
    // refresh of the broadphase.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    } else {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    }
    RefreshFilters(a, b);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayerMask::Includes(_matrix[a & 31], b & 31);
}

// Refreshes and wakes whatever sits on either layer, since resting objects would otherwise not
// have their pairs worked out again. A part is refreshed through its body. The second loop catches
// bodies whose own layer matches although none of their parts' layers do.
void PhysicsWorld::RefreshFilters(int a, int b) {
    // Pairs the broadphase already holds are dropped and found again under the new matrix; reports
    // follow from the next step's comparison.
    for (auto& e : _impl->colliders) {
        if (e->layer != a && e->layer != b) continue;
        if (e->object) {
            _impl->world->refreshBroadphaseProxy(e->object.get());
            _impl->Wake(*e);
        } else if (e->body) {
            _impl->world->refreshBroadphaseProxy(e->body->body.get());
            _impl->Wake(*e->body);
        }
    }
    for (auto& body : _impl->bodies) {
        if (body->inWorld && (body->layer == a || body->layer == b)) {
            _impl->world->refreshBroadphaseProxy(body->body.get());
            _impl->Wake(*body);
        }
    }
}

// Names win over numbers: "8" means layer 8 unless some layer is called "8". Returns -1 for an
// empty or unknown name.
int PhysicsWorld::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (_layerNames[i] == name) return i;
    int number = 0;
    for (char ch : name) {
        if (ch < '0' || ch > '9') return -1;
        number = number * 10 + (ch - '0');
        // Stopping at the first value out of range also keeps a long run of digits from
        // overflowing the int.
        if (number >= kLayerCount) return -1;
    }
    return number;
}

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    SetGravity(settings.gravity);
    _queriesHitTriggers = settings.queriesHitTriggers;
    // The names go in first because NameToLayer reads them when the pairs below are resolved.
    // Entries beyond the settings' list become empty, so old names do not linger.
    for (int i = 0; i < kLayerCount; ++i)
        _layerNames[i] =
            i < static_cast<int>(settings.layerNames.size()) ? settings.layerNames[i] : std::string();
    // The full matrix is worked out on the side and then compared pair by pair, so only pairs that
    // really change disturb the broadphase.
    uint32_t wanted[kLayerCount];
    for (auto& row : wanted) row = LayerMask::kEverything;
    for (const IgnoredLayerPair& pair : settings.ignoredCollisions) {
        const int a = NameToLayer(pair.a), b = NameToLayer(pair.b);
        if (a < 0 || b < 0) {
            log::Error("PhysicsSettings '{}': unknown layer in ignoredCollisions ('{}', '{}')",
                       settings.Name(), pair.a, pair.b);
            continue;
        }
        wanted[a] &= ~(1u << b);
        wanted[b] &= ~(1u << a);
    }
    // Starting b at a visits each of the 528 pairs once, a layer with itself included. Ignored
    // pairs set earlier from code are overwritten by the settings.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b) IgnoreLayerCollision(a, b, !LayerMask::Includes(wanted[a], b));
}

// ---- Colliders and bodies ---------------------------------------------------------------------

namespace {

// The nearest rigidbody wins, starting at the collider's own object. One that is not registered
// with the world is passed over and the search goes on upwards.
RigidbodyEntry* FindBodyFor(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        if (Rigidbody* rb = t->GetSceneObject().GetComponent<Rigidbody>(); rb && rb->Entry())
            return rb->Entry();
    }
    return nullptr;
}

btTransform BodyPose(const Transform& t) {
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

// Empties the compound and adds every part again with a new shape, in the order of `parts`, so
// that a child index in a Bullet contact can be used directly as an index into that list.
void RebuildCompound(PhysicsImpl& impl, RigidbodyEntry& b) {
    btCompoundShape& compound = *b.compound;
    // The children go first because the compound points to shapes that the loop below replaces and
    // frees. Taking the last one each time avoids reordering the rest.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const Transform& bt = b.rigidbody->GetTransform();
    const Quat inv = Inverse(bt.Rotation());
    const Vec3 origin = bt.Position();
    for (ColliderEntry* part : b.parts) {
        const Transform& ct = part->collider->GetTransform();
        part->shape = impl.BuildShape(*part->collider, ct.LossyScale());
        part->shapeScale = ct.LossyScale();
        part->shapeDirty = false;
        part->placedFrom = ct.LocalToWorld();
        // Children are placed relative to the body: with the body at (10, 0, 0) and not turned, a
        // part centred at (10, 2, 0) lands at (0, 2, 0).
        const Vec3 local = inv * (ct.TransformPoint(part->collider->Center()) - origin);
        compound.addChildShape(btTransform(ToBt(inv * ct.Rotation()), ToBt(local)), part->shape.get());
    }
    b.rigidbody->PropertiesChanged();
    // While AddRigidbody is still gathering parts the body is not in the world, so it has no
    // bounds there to update.
    if (b.inWorld) {
        impl.world->updateSingleAabb(b.body.get());
        impl.Wake(b);
    }
}

// Gives a detached entry its role and Bullet presence. Solid colliders on a body join its
// compound; triggers and characters get an object of their own, as do colliders without a body.
// The caller must Detach an entry that was attached before.
void Attach(PhysicsImpl& impl, ColliderEntry& e, RigidbodyEntry* body) {
    Collider& c = *e.collider;
    e.trigger = c.IsTrigger();
    e.layer = c.GetSceneObject().Layer();
    e.body = body;
    e.shapeDirty = true;
    const bool character = dynamic_cast<CharacterController*>(&c) != nullptr;
    if (!character && body && !e.trigger) {
        e.role = ColliderRole::Part;
        body->parts.push_back(&e);
        RebuildCompound(impl, *body);
        return;
    }
    e.role = character ? ColliderRole::Character : body ? ColliderRole::Riding : ColliderRole::Static;
    // A character moves on its own, so it is not tied to a rigidbody above it and still pairs with
    // that body's parts.
    if (character) e.body = nullptr;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserPointer(&e);
    e.object->setUserIndex(kOwnerCollider);
    int flags = e.role == ColliderRole::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
    // The overlaps are still found, but the solver does not push anything because of them.
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Comes before addCollisionObject, which needs a shape and a pose to work out the bounds.
    impl.Place(e, true);
    impl.world->addCollisionObject(e.object.get(), btBroadphaseProxy::AllFilter,
                                   btBroadphaseProxy::AllFilter);
    impl.Wake(e);
}

// Takes the entry out of Bullet but leaves it in the world's list, so it can be attached again in
// another role or erased by the caller.
void Detach(PhysicsImpl& impl, ColliderEntry& e) {
    if (e.object) {
        impl.world->removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (e.awake) {
        // The list holds plain pointers, and the entry may be freed soon after this.
        std::erase(impl.awakeColliders, &e);
        e.awake = false;
    }
    // The part leaves the list and the compound is rebuilt without it before its shape is freed
    // below; otherwise the compound would still point to that shape.
    if (e.role == ColliderRole::Part && e.body) {
        std::erase(e.body->parts, &e);
        RigidbodyEntry* body = e.body;
        e.body = nullptr;
        RebuildCompound(impl, *body);
    }
    e.body = nullptr;
    e.shape.reset();
    e.shapeScale = Vec3{0};
}

}  // namespace

// Adding a collider twice does nothing. Entries are held by unique_ptr, so the pointer kept in the
// component stays valid when the list grows.
void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider._entry) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->serial = collider.CreationOrder();
    ColliderEntry& e = *entry;
    _impl->colliders.push_back(std::move(entry));
    collider._entry = &e;
    Attach(*_impl, e, FindBodyFor(collider));
}

// Ends the collider's trigger overlaps and drops its record. The reports are made first, while it
// is still attached, and delivered last, when the lists no longer hold it and hooks may change
// them. With `quiet` nothing is reported.
void PhysicsWorld::RemoveCollider(Collider& collider, bool quiet) {
    ColliderEntry* e = collider._entry;
    if (!e) return;
    PhysicsImpl& impl = *_impl;
    // A hook may remove another collider while this call is still delivering. That inner call
    // takes the next buffer, and since the buffers are held by pointer, `out` stays valid when the
    // outer list grows.
    if (impl.removalDepth == impl.removalBuffers.size())
        impl.removalBuffers.push_back(std::make_unique<std::vector<PendingReport>>());
    std::vector<PendingReport>& out = *impl.removalBuffers[impl.removalDepth++];
    out.clear();
    // Its overlaps end now, while both sides still exist; hold Refs, since the reports may destroy.
    for (const ContactRecord& c : impl.contacts) {
        // Collisions have no exit report, so only triggers are considered.
        if ((c.lo != e->serial && c.hi != e->serial) || c.kind != ContactKind::Trigger || quiet) continue;
        if (c.a.Get() != &collider && c.b.Get() != &collider) continue;
        out.push_back(MakeReport(ReportType::TriggerExit, c));
    }
    // Erased before delivery, so if a hook removes the other collider too, the same pair is not
    // reported a second time. Records whose colliders are gone are dropped along the way.
    std::erase_if(impl.contacts, [&](const ContactRecord& c) {
        return c.a.Get() == &collider || c.b.Get() == &collider || !c.a || !c.b;
    });
    Detach(impl, *e);
    collider._entry = nullptr;
    std::erase_if(impl.colliders, [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
    for (size_t i = 0; i < out.size(); ++i) Deliver(out[i]);
    --impl.removalDepth;
}

// Works out the role the collider should have now and compares it with the present one. If role,
// trigger flag and body still match, only the shape is rebuilt in place.
void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderEntry* e = collider._entry;
    if (!e) return;
    const bool character = e->role == ColliderRole::Character;
    RigidbodyEntry* body = character ? nullptr : FindBodyFor(collider);
    const bool wantPart = !character && body && !collider.IsTrigger();
    const bool isPart = e->role == ColliderRole::Part;
    if (collider.IsTrigger() != e->trigger || wantPart != isPart || body != e->body) {
        // Another role: take it out and put it back in; its contacts carry over by collider.
        Detach(*_impl, *e);
        Attach(*_impl, *e, body);
        return;
    }
    e->shapeDirty = true;
    if (isPart) {
        RebuildCompound(*_impl, *e->body);
    } else {
        _impl->Place(*e, true);
    }
}

// Registers the body, takes over the colliders that belong to it, and only then adds it to Bullet,
// so the compound is complete on arrival.
void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
    if (rb._entry) return;
    PhysicsImpl& impl = *_impl;
    auto entry = std::make_unique<RigidbodyEntry>();
    RigidbodyEntry& b = *entry;
    b.rigidbody = &rb;
    b.serial = rb.CreationOrder();
    b.layer = rb.GetSceneObject().Layer();
    b.compound = std::make_unique<btCompoundShape>();
    // There is no motion state, so poses are copied by hand in SyncTransforms and Simulate.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kOwnerBody);
    b.body->setWorldTransform(BodyPose(rb.GetTransform()));
    // Bullet works out a kinematic body's velocity from the difference between these two poses.
    // Left at the origin, the first step would see a huge move.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.placedFrom = rb.GetTransform().LocalToWorld();
    impl.bodies.push_back(std::move(entry));
    // Must be set before the loop below, since FindBodyFor accepts only a rigidbody that has an
    // entry.
    rb._entry = &b;
    // Colliders that now belong to this body move over to it.
    std::vector<Collider*> found;
    rb.GetSceneObject().GetComponentsInChildren<Collider>(found, false);
    for (Collider* c : found) {
        ColliderEntry* e = c->Entry();
        // Skips unregistered colliders, characters, and colliders that have a nearer rigidbody
        // between them and this one.
        if (!e || e->role == ColliderRole::Character || FindBodyFor(*c) != &b) continue;
        Detach(impl, *e);
        Attach(impl, *e, &b);
    }
    rb.PropertiesChanged();
    impl.world->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    rb.PropertiesChanged();  // gravity is set by the world on adding; our own setting wins
    impl.Wake(b);
}

// Detaches everything on the body, frees it, then attaches the colliders again. They go to the
// next rigidbody further up, or become static if there is none.
void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
    RigidbodyEntry* b = rb._entry;
    if (!b) return;
    PhysicsImpl& impl = *_impl;
    std::vector<ColliderEntry*> riders;
    for (auto& e : impl.colliders)
        if (e->body == b) riders.push_back(e.get());
    for (ColliderEntry* e : riders) {
        // Parts leave the compound one by one; clear the list first so it is rebuilt once.
        if (e->role == ColliderRole::Part) e->role = ColliderRole::Static;
        // With role and body cleared, Detach leaves the compound alone instead of rebuilding it
        // for each part.
        e->body = nullptr;
        Detach(impl, *e);
    }
    b->parts.clear();
    if (b->inWorld) impl.world->removeRigidBody(b->body.get());
    if (b->awake) std::erase(impl.awakeBodies, b);
    // Cleared before the colliders are attached again, so FindBodyFor no longer finds this body.
    rb._entry = nullptr;
    std::erase_if(impl.bodies, [b](const std::unique_ptr<RigidbodyEntry>& p) { return p.get() == b; });
    for (ColliderEntry* e : riders) Attach(impl, *e, FindBodyFor(*e->collider));
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& rb) {
    RigidbodyEntry* b = rb._entry;
    // AddRigidbody sets the body up itself, so changes before it has joined the world need nothing
    // here.
    if (!b || !b->inWorld) return;
    // Kinematic and dynamic bodies are kept apart by the broadphase; a switch refreshes the pairs.
    _impl->world->removeRigidBody(b->body.get());
    rb.PropertiesChanged();
    _impl->world->addRigidBody(b->body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    rb.PropertiesChanged();
    _impl->Wake(*b);
    // Riding triggers have objects of their own, which waking the body does not reach.
    for (auto& e : _impl->colliders)
        if (e->body == b && e->object) _impl->Wake(*e);
}

// ---- Stepping ---------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // Bodies come first because a pending pose moves the transforms that the colliders below them
    // are then placed from.
    PhysicsImpl& impl = *_impl;
    for (auto& bp : impl.bodies) {
        RigidbodyEntry& b = *bp;
        Transform& t = b.rigidbody->GetTransform();
        // Either half may be pending alone; the other is taken from the current transform. The
        // write changes the matrix, so the comparison below passes the new pose on to Bullet.
        if (b.hasPendingPosition || b.hasPendingRotation) {
            t.SetPositionAndRotation(b.hasPendingPosition ? b.pendingPosition : t.Position(),
                                     b.hasPendingRotation ? b.pendingRotation : t.Rotation());
            b.hasPendingPosition = b.hasPendingRotation = false;
        }
        const int layer = b.rigidbody->GetSceneObject().Layer();
        if (layer != b.layer) {
            b.layer = layer;
            impl.world->refreshBroadphaseProxy(b.body.get());
            impl.Wake(b);
        }
        const bool kinematic = b.rigidbody->IsKinematic();
        const glm::mat4& m = t.LocalToWorld();
        if (!SameMatrix(m, b.placedFrom)) {
            b.body->setWorldTransform(BodyPose(t));
            // A kinematic body takes its velocity from the move; a dynamic one was put somewhere.
            if (!kinematic) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.placedFrom = m;
            impl.world->updateSingleAabb(b.body.get());
            impl.Wake(b);
        } else if (kinematic && !b.awake) {
            // Bullet works out a kinematic velocity only while the body is awake. One that has
            // stopped would keep its last velocity and go on pushing what it touches.
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        // Kept for the collision reports, which need the speed before the solver changes it.
        b.velocityBeforeStep = FromBt(b.body->getLinearVelocity());
    }
    for (auto& ep : impl.colliders) {
        ColliderEntry& e = *ep;
        const int layer = e.collider->GetSceneObject().Layer();
        if (layer != e.layer) {
            e.layer = layer;
            if (e.object) {
                impl.world->refreshBroadphaseProxy(e.object.get());
                impl.Wake(e);
            } else if (e.body) {
                impl.world->refreshBroadphaseProxy(e.body->body.get());
                impl.Wake(*e.body);
            }
        }
        // Parts are compared by world matrix, so those on child objects are also rebuilt when the
        // whole body was moved through its transform. Parts on the body's own object are left out,
        // as they keep their place relative to it.
        if (e.object) {
            impl.Place(e, false);
        } else if (e.body && !SameMatrix(e.collider->GetTransform().LocalToWorld(), e.placedFrom) &&
                   &e.collider->GetSceneObject() != &e.body->rigidbody->GetSceneObject()) {
            // A part moved on its body (an animated child): the compound follows.
            RebuildCompound(impl, *e.body);
        }
    }
}

// Order matters: transforms in, step, poses out, contacts compared, objects put to sleep, hooks
// last. With a dt of zero or less the step is skipped, but contacts are still compared and
// reported.
void PhysicsWorld::Simulate(float dt) {
    PhysicsImpl& impl = *_impl;
    SyncTransforms();
    // Zero substeps makes Bullet take one step of exactly dt, with no leftover time and no
    // interpolation.
    if (dt > 0) impl.world->stepSimulation(dt, 0, dt);

    // Dynamic bodies write their poses back; riding triggers follow them.
    for (auto& bp : impl.bodies) {
        RigidbodyEntry& b = *bp;
        // Kinematic bodies are driven by their transforms, and a sleeping body has not moved.
        if (b.rigidbody->IsKinematic() || !b.body->isActive()) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.rigidbody->GetTransform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Remembered so that the next SyncTransforms does not take this write for a move made by
        // someone else.
        b.placedFrom = t.LocalToWorld();
    }
    for (auto& ep : impl.colliders) {
        // Runs after all bodies have written their poses. Parts only note their new matrix, or
        // SyncTransforms would rebuild their compound every step.
        if (ep->role == ColliderRole::Riding)
            impl.Place(*ep, false);
        else if (ep->role == ColliderRole::Part)
            ep->placedFrom = ep->collider->GetTransform().LocalToWorld();
    }

    // What touches now.
    impl.found.clear();
    const int manifolds = impl.dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = impl.dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // One manifold covers two whole objects, so its points can belong to different parts of a
        // compound. Each point is matched to its colliders separately.
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kStayDistance) continue;
            ColliderEntry* c0 = PhysicsImpl::ColliderOf(m->getBody0(), p.m_index0);
            ColliderEntry* c1 = PhysicsImpl::ColliderOf(m->getBody1(), p.m_index1);
            // The broadphase judged whole bodies by the body's layer, so the pair is judged again
            // with the colliders' own layers and roles.
            if (!c0 || !c1 || c0 == c1 || !PairWanted(impl, SideOf(*c0), SideOf(*c1))) continue;
            FoundContact f;
            // The older collider is `lo`, whichever way round Bullet holds the pair, so a pair has
            // the same key in every step.
            const bool firstIsLo = c0->serial < c1->serial || (c0->serial == c1->serial && c0 < c1);
            ColliderEntry* lo = firstIsLo ? c0 : c1;
            ColliderEntry* hi = firstIsLo ? c1 : c0;
            f.lo = lo;
            f.hi = hi;
            f.kind = (c0->trigger || c1->trigger) ? ContactKind::Trigger : ContactKind::Collision;
            f.distance = p.getDistance();
            f.point = FromBt(p.getPositionWorldOnB());
            const Vec3 n = FromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
            // If body 0 has serial 7 and body 1 has serial 3, body 1 is `lo`. Bullet's normal then
            // points away from it and has to be turned round.
            f.normalTowardsA = firstIsLo ? n : -n;
            impl.found.push_back(f);
        }
    }
    // What characters ran into on their moves since the last step: their capsules stop short of it.
    for (auto& ep : impl.colliders) {
        ColliderEntry& c = *ep;
        if (c.role != ColliderRole::Character) continue;
        // The next move starts a new list. Until then the touches stay and keep the contact alive.
        c.moverTouchesFresh = false;
        for (const MoverTouch& touch : c.moverTouches) {
            const Collider* hit = touch.collider.Get();
            ColliderEntry* o = hit ? hit->Entry() : nullptr;
            // The touched collider may have been removed since the move, which leaves no entry.
            // PairWanted lets a character collide with parts of dynamic bodies only, so the static
            // floor it walks on gives no report.
            if (!o || o == &c || o->trigger || !PairWanted(impl, SideOf(c), SideOf(*o))) continue;
            FoundContact f;
            const bool characterIsLo = c.serial < o->serial;
            f.lo = characterIsLo ? &c : o;
            f.hi = characterIsLo ? o : &c;
            f.kind = ContactKind::Collision;
            // Zero is within kEnterDistance, so a new touch counts as an enter at once.
            f.distance = 0;
            f.point = touch.point;
            f.normalTowardsA = characterIsLo ? touch.normal : -touch.normal;
            impl.found.push_back(f);
        }
    }
    // Distance comes last, so each group of equal keys starts with its deepest point: -0.02 sorts
    // before 0.01.
    std::sort(impl.found.begin(), impl.found.end(), [](const FoundContact& x, const FoundContact& y) {
        if (x.lo->serial != y.lo->serial) return x.lo->serial < y.lo->serial;
        if (x.hi->serial != y.hi->serial) return x.hi->serial < y.hi->serial;
        if (x.kind != y.kind) return x.kind < y.kind;
        return x.distance < y.distance;
    });

    // Compare with the last step: both lists are sorted by (lo, hi, kind).
    impl.nextContacts.clear();
    impl.reports.clear();
    auto keyLess = [](uint64_t alo, uint64_t ahi, ContactKind ak, uint64_t blo, uint64_t bhi,
                      ContactKind bk) {
        if (alo != blo) return alo < blo;
        if (ahi != bhi) return ahi < bhi;
        return ak < bk;
    };
    size_t oi = 0;
    const size_t oldCount = impl.contacts.size();
    // Walks both lists in step. With (1,5) and (2,3) known and (2,3) and (2,9) found, all
    // triggers, (1,5) has ended, (2,3) goes on and (2,9) is new if it is close enough.
    for (size_t fi = 0; fi < impl.found.size();) {
        const FoundContact& f = impl.found[fi];
        const uint64_t lo = f.lo->serial, hi = f.hi->serial;
        // Skip further points of the same pair (the first is the deepest).
        size_t next = fi + 1;
        while (next < impl.found.size() && impl.found[next].lo == f.lo && impl.found[next].hi == f.hi &&
               impl.found[next].kind == f.kind)
            ++next;
        while (oi < oldCount &&
               keyLess(impl.contacts[oi].lo, impl.contacts[oi].hi, impl.contacts[oi].kind, lo, hi, f.kind)) {
            const ContactRecord& gone = impl.contacts[oi++];
            // A collision ends without a report, and so does an overlap whose collider no longer
            // exists.
            if (gone.kind == ContactKind::Trigger && gone.a && gone.b) {
                impl.reports.push_back(MakeReport(ReportType::TriggerExit, gone));
            }
        }
        const bool existed = oi < oldCount && impl.contacts[oi].lo == lo && impl.contacts[oi].hi == hi &&
                             impl.contacts[oi].kind == f.kind;
        // A known pair keeps its old record and makes no report. A new one farther apart than
        // kEnterDistance gets neither record nor report and is tried again next step.
        if (existed) {
            impl.nextContacts.push_back(impl.contacts[oi++]);
        } else if (f.distance <= kEnterDistance) {
            ContactRecord rec{lo, hi, f.kind, Ref<Collider>(f.lo->collider), Ref<Collider>(f.hi->collider)};
            impl.nextContacts.push_back(rec);
            PendingReport r = MakeReport(
                f.kind == ContactKind::Trigger ? ReportType::TriggerEnter : ReportType::CollisionEnter, rec);
            r.point = f.point;
            r.normalTowardsA = f.normalTowardsA;
            r.velocityA = VelocityOf(*f.lo);
            r.velocityB = VelocityOf(*f.hi);
            impl.reports.push_back(std::move(r));
        }
        fi = next;
    }
    // Old pairs that sort after the last one found have ended too.
    while (oi < oldCount) {
        const ContactRecord& gone = impl.contacts[oi++];
        if (gone.kind == ContactKind::Trigger && gone.a && gone.b) {
            impl.reports.push_back(MakeReport(ReportType::TriggerExit, gone));
        }
    }
    // Done before any hook runs, so RemoveCollider and the check below work on the new list. It is
    // already sorted, because it was filled in key order.
    impl.contacts.swap(impl.nextContacts);

    // Whatever was woken for this step sleeps again; moves made by the reports wake it anew.
    for (ColliderEntry* e : impl.awakeColliders) {
        e->awake = false;
        if (e->object) e->object->forceActivationState(ISLAND_SLEEPING);
    }
    impl.awakeColliders.clear();
    for (RigidbodyEntry* b : impl.awakeBodies) {
        b->awake = false;
        // Woken while kinematic and made dynamic since (a pooled body thrown again): the simulation
        // decides when it sleeps; put to sleep here it would hang in mid-air.
        if (b->rigidbody->IsKinematic()) b->body->forceActivationState(ISLAND_SLEEPING);
    }
    impl.awakeBodies.clear();

    // Exits first, then enters, then collisions; each in the order of the pairs.
    std::sort(impl.reports.begin(), impl.reports.end(), [](const PendingReport& x, const PendingReport& y) {
        return x.type != y.type ? x.type < y.type : x.key < y.key;
    });
    for (size_t i = 0; i < impl.reports.size(); ++i) {
        const PendingReport& r = impl.reports[i];
        // Exits skip this check because their records have already left the list.
        if (r.type != ReportType::TriggerExit) {
            // A report before this one may have ended the overlap already (and reported its exit).
            auto it = std::lower_bound(impl.contacts.begin(), impl.contacts.end(), r.key);
            if (it == impl.contacts.end() || !it->SameKey(r.key)) continue;
        }
        Deliver(r);
    }
}

// ---- Queries ----------------------------------------------------------------------------------

namespace {
bool WantTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? w.QueriesHitTriggers()
                                                   : q == QueryTriggerInteraction::Collide;
}
// Infinity and NaN become kFarAway, 5 stays 5, and a negative distance passes through for the
// callers to refuse.
float Reach(float maxDistance) {
    return std::isfinite(maxDistance) ? std::min(maxDistance, kFarAway) : kFarAway;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) const {
    // Queries see shapes where they were last placed; nothing here copies transforms that changed
    // since. Layers, in contrast, are read as they are now.
    const Vec3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    // A zero direction or a reach that is not positive finds nothing.
    if (dir == Vec3{0} || !(reach > 0)) return std::nullopt;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCallback cb(from, to, layerMask, WantTriggers(*this, triggers));
    _impl->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
    // Bullet gives the hit as a fraction of the ray: 0.25 of a reach of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.hit->collider;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::RaycastFromScreen(const Camera& camera, Vec2 screenPoint,
                                                          float maxDistance, uint32_t layerMask,
                                                          QueryTriggerInteraction triggers) const {
    return Raycast(camera.ScreenPointToRay(screenPoint), maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) const {
    const Vec3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    if (dir == Vec3{0} || !(reach > 0) || !(radius > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    SweepCallback cb(from, to, layerMask, WantTriggers(*this, triggers));
    // Both ends have the same rotation, so the sphere slides along without turning.
    _impl->world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
    // This is how far the centre travels, not the distance to the hit point: a sphere of radius
    // 0.5 sent straight at a wall 10 away stops at about 9.5.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.hit->collider;
    return hit;
}

size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                   QueryTriggerInteraction triggers) const {
    // Written this way round so that NaN is refused along with zero and negative radii.
    if (!(radius > 0)) return 0;
    PhysicsImpl& impl = *_impl;
    // The shared query sphere is changed even though the method is const, so calls must come one
    // at a time.
    impl.querySphere->setUnscaledRadius(radius);
    impl.queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    std::vector<ColliderEntry*> hits;
    OverlapCallback cb(impl.queryObject.get(), layerMask, WantTriggers(*this, triggers), hits);
    impl.world->contactTest(impl.queryObject.get(), cb);
    // Creation order makes the result independent of Bullet's pair order, and puts repeats of an
    // entry side by side for std::unique.
    std::sort(hits.begin(), hits.end(),
              [](ColliderEntry* a, ColliderEntry* b) { return a->serial < b->serial; });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    // Appends to `out` without clearing it; the return value counts only the colliders added by
    // this call.
    for (ColliderEntry* e : hits) out.push_back(e->collider);
    return hits.size();
}

}  // namespace platform
