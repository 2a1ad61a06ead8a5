/*
 * Settings of a physics body are held in plain members and pushed into a Bullet body, which exists
 * only while `_entry` is set. Enabling and disabling register and remove the component with
 * PhysicsWorld; the setters store their value first, so it is kept even with no entry, and most
 * then call PropertiesChanged to write the whole set to Bullet again. Velocities and forces go
 * straight to the Bullet body and are dropped when there is no entry or the body is kinematic.
 * MovePosition and MoveRotation instead leave a pending target in the entry.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// Drag as the usual engines mean it (speed lost per second in proportion to speed, v *= 1 - drag*dt
// per step) in Bullet's terms (v *= (1 - damping)^dt).
float DampingFor(float drag) {
    // The 0.02 fallback keeps the 1 / dt below finite when no fixed step is set.
    const float dt = Time::FixedDeltaTime() > 0 ? Time::FixedDeltaTime() : 0.02f;
    // With dt 0.02, drag 1 keeps 0.98 of the speed per step; 0.98^50 is about 0.364, so damping is
    // about 0.636, and Bullet's 0.364^0.02 gives 0.98 again. Drag of 50 or more clamps to 0 and
    // stops the body within a step.
    const float keep = Clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return Clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}
// Builds a Bullet axis factor: 0 for a frozen axis, 1 for a free one.
Vec3 Axes(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasConstraint(c, x) ? 0.f : 1.f, HasConstraint(c, y) ? 0.f : 1.f,
            HasConstraint(c, z) ? 0.f : 1.f};
}
}  // namespace

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("constraints", &Rigidbody::_constraints)
        .Operation("SetIsKinematic", &Rigidbody::SetIsKinematic)
        .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
        .Operation("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::~Rigidbody() {
    if (_entry)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float mass) {
    // Bullet treats mass 0 as immovable, so a dynamic body needs a positive floor.
    _mass = mass > 1e-7f ? mass : 1e-7f;
    PropertiesChanged();
}
void Rigidbody::SetDrag(float drag) {
    _drag = drag < 0 ? 0 : drag;
    PropertiesChanged();
}
void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = drag < 0 ? 0 : drag;
    PropertiesChanged();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    // A change of kind goes through the world rather than PropertiesChanged alone.
    if (PhysicsWorld* w = PhysicsWorld::TryGet(); w && _entry) w->RigidbodyChanged(*this);
}
void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    PropertiesChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    PropertiesChanged();
}

// Rewrites every Bullet property from the members, so it can be called after any change. The order
// matters: mass comes before the flags and before gravity, which Bullet turns into a force using
// the current mass.
void Rigidbody::PropertiesChanged() {
    if (!_entry) return;
    btRigidBody& body = *_entry->body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (_isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const float mass = _mass > 1e-7f ? _mass : 1e-7f;
        if (_entry->compound->getNumChildShapes() > 0)
            _entry->compound->calculateLocalInertia(mass, inertia);
        else
            inertia =
                btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a half-unit ball, for a body without parts
        body.setMassProps(mass, inertia);
    }
    // Must follow setMassProps, which marks a zero-mass body static; this puts back the flags
    // worked out above.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setDamping(DampingFor(_drag), DampingFor(_angularDrag));
    body.setLinearFactor(
        ToBt(Axes(_constraints, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                  RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(
        ToBt(Axes(_constraints, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                  RigidbodyConstraints::FreezeRotationZ)));
    int bodyFlags = body.getFlags();
    if (_useGravity) {
        bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(bodyFlags);
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) body.setGravity(ToBt(w->Gravity()));
    } else {
        // The flag stops Bullet from giving the body the world's gravity again later; the zero
        // below clears what it already has.
        body.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // The state is forced because setActivationState is ignored on a body in DISABLE_DEACTIVATION.
    // A sleeping dynamic body wakes here, so new settings take effect.
    if (_isKinematic) {
        body.forceActivationState(ISLAND_SLEEPING);
    } else if (body.getActivationState() == ISLAND_SLEEPING ||
               body.getActivationState() == DISABLE_DEACTIVATION) {
        body.forceActivationState(ACTIVE_TAG);
    }
}

Vec3 Rigidbody::Velocity() const {
    return _entry ? FromBt(_entry->body->getLinearVelocity()) : Vec3{0};
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!_entry || _isKinematic) return;
    // Bullet's setter ignores the axis factor, so it is applied here: (1, 2, 3) with Y frozen
    // becomes (1, 0, 3).
    _entry->body->setLinearVelocity(ToBt(v) * _entry->body->getLinearFactor());
    _entry->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    return _entry ? FromBt(_entry->body->getAngularVelocity()) : Vec3{0};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!_entry || _isKinematic) return;
    _entry->body->setAngularVelocity(ToBt(w) * _entry->body->getAngularFactor());
    _entry->body->activate(true);
}

// Force and Acceleration accumulate until the next step; Impulse and VelocityChange alter the
// velocity at once. For mass 2, a value of 10 and a 0.02 step, the speed gained is 0.1, 0.2, 5 and
// 10 in the order of the cases.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!_entry || _isKinematic) return;
    btRigidBody& body = *_entry->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!_entry || _isKinematic) return;
    btRigidBody& body = *_entry->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // torque = I * alpha, with the world inertia tensor
            const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
            const btScalar det = invI.determinant();
            if (std::abs(det) > 1e-12f) body.applyTorque(invI.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!_entry || _isKinematic) return;
    // Lowering the centre tilts the push upwards, and also changes the distance used for range and
    // falloff.
    const Vec3 centre = position - Vec3{0, upwardsModifier, 0};
    const Vec3 offset = GetTransform().Position() - centre;
    const float distance = glm::length(offset);
    if (radius > 0 && distance > radius) return;
    // Linear falloff: force 100 at distance 4 of radius 10 pushes with 60, and with 0 at the edge.
    // A radius of 0 or less means no limit and full force at any distance.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Straight up from a blast at the body's own centre.
    const Vec3 dir = distance > 1e-6f ? offset / distance : Vec3{0, 1, 0};
    AddForce(dir * (force * falloff), mode);
}

// With an entry only the target is recorded, and a later call overwrites one still pending;
// without one the transform moves at once.
void Rigidbody::MovePosition(Vec3 position) {
    if (!_entry) {
        GetTransform().SetPosition(position);
        return;
    }
    _entry->pendingPosition = position;
    _entry->hasPendingPosition = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!_entry) {
        GetTransform().SetRotation(rotation);
        return;
    }
    _entry->pendingRotation = rotation;
    _entry->hasPendingRotation = true;
}

// False without an entry.
bool Rigidbody::IsSleeping() const {
    return _entry && !_entry->body->isActive();
}

void Rigidbody::WakeUp() {
    if (_entry && !_isKinematic) _entry->body->activate(true);
}

}  // namespace platform
