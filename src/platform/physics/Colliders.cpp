/*
 * Connects colliders to the physics world: enabling adds the shape, while disabling or destruction
 * removes it. Setters store the new value first and then report it through ShapeChanged. `_entry`
 * is the shared link: while it is null, setters only store and AttachedRigidbody answers null. The
 * Describe functions register the fields under their names and attach checks for triggers without
 * room, which the setters do not run.
 */
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// A trigger without room inside is never entered: the pad, zone or door behind it never reacts.
void TriggerNeedsRoom(const Collider& collider, const char* field, float value, Validation& v) {
    // Written as a negation so that NaN is reported too, which `value <= 0` would let through;
    // solid colliders pass with any value.
    if (collider.IsTrigger() && !(value > 0))
        v.Error(field, std::string("a trigger needs room inside: its ") + field + " must be above 0, found " +
                           detail::NumberText(value));
}
}  // namespace

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center);
}

// A collider freed without its disable hook (the engine always runs it first) must still leave the
// world, quietly: nothing may be told about a component that is going away under it.
Collider::~Collider() {
    if (_entry)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->RemoveCollider(*this, true);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again costs the world nothing; the other setters report even an
    // unchanged value.
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_entry)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The answer comes from the world's record, not from a search up the hierarchy, so a collider
    // outside the world gets null even with a Rigidbody on its own object.
    return _entry && _entry->body ? _entry->body->rigidbody : nullptr;
}

Vec3 Collider::WorldCenter() const {
    // Uses the object's current pose, so it needs no entry: centre (0, 1, 0) on an unrotated,
    // unscaled object at (5, 0, 0) gives (5, 1, 0).
    return GetTransform().TransformPoint(_center);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Field("size", &BoxCollider::_size).Validate([](const BoxCollider& box, Validation& v) {
        const Vec3 size = box.Size();
        // One flat side is enough to fail: a trigger of size (2, 0, 2) is reported.
        if (box.IsTrigger() && !(size.x > 0 && size.y > 0 && size.z > 0))
            v.Error("size", "a trigger needs room inside: every side of its size must be above 0, found [" +
                                detail::NumberText(size.x) + ", " + detail::NumberText(size.y) + ", " +
                                detail::NumberText(size.z) + "]");
    });
}

void BoxCollider::SetSize(Vec3 size) {
    _size = size;
    ShapeChanged();
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>()
        .Field("radius", &SphereCollider::_radius)
        .Validate(
            [](const SphereCollider& s, Validation& v) { TriggerNeedsRoom(s, "radius", s.Radius(), v); });
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction)
        .Validate(
            [](const CapsuleCollider& c, Validation& v) { TriggerNeedsRoom(c, "radius", c.Radius(), v); });
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes go to the nearest valid one: 5 becomes 2 (Z), -1 becomes 0 (X).
    _direction = Clamp(axis, 0, 2);
    ShapeChanged();
}

SceneObject& Collision::GetSceneObject() const {
    // Without a rigidbody `collider` is dereferenced, so it must be set; a default-built Collision
    // has both null.
    return otherRigidbody ? otherRigidbody->GetSceneObject() : collider->GetSceneObject();
}

}  // namespace platform
