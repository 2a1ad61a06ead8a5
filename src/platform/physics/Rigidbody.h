#pragma once
// A body the physics moves. Dynamic bodies fall, collide and are pushed by forces; after each fixed
// step the body writes its pose back to its object. Kinematic bodies are moved by game code (the
// transform, or MovePosition / MoveRotation, applied at the next step) and push dynamic bodies
// without being pushed back. The solid colliders on the object and its children make up the body's
// shape; the body turns about its object's origin.
//
// Velocities are in units per second; angular velocity in radians per second about world axes.
// Drag slows the body by about `drag` times its speed per second, as the usual engines do.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;
struct RigidbodyEntry;

enum class ForceMode {
    Force = 0,           // mass * distance / time^2, applied over the next step
    Impulse = 1,         // mass * distance / time, at once
    VelocityChange = 2,  // distance / time, at once, whatever the mass
    Acceleration = 5,    // distance / time^2, over the next step, whatever the mass
};

// Axes the body may not move along or turn about (world axes).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

class Rigidbody final : public Component {
public:
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to nothing at `radius` (no falloff for a
    // radius of 0); bodies farther than the radius are left alone. `upwardsModifier` lowers the
    // centre of the blast by that much, so the push also lifts.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where the body is to be after the next step (its velocity for that step
    // follows from the move, so it pushes what it meets).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    bool IsSleeping() const;
    void WakeUp();

    ~Rigidbody() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Rigidbody>& t);

    // Internal: the world's record of this body, and re-applying the settings to it.
    RigidbodyEntry* Entry() const { return _entry; }
    void PropertiesChanged();

private:
    friend class PhysicsWorld;

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    RigidbodyEntry* _entry = nullptr;
};

}  // namespace platform
