#pragma once
// Collision shapes on scene objects. A collider follows its object's world pose (position, rotation
// and lossy scale); `center` is in the object's local space. A trigger collider has no physical
// response: it only reports who overlaps it (OnTriggerEnter / OnTriggerExit on the components of both
// objects). Disabling the component takes the shape out of the world, reporting the exits of its
// overlaps at once.
//
// What the shape belongs to decides how it moves:
//   - with a Rigidbody on the object or a parent: solid shapes are part of that body; trigger shapes
//     ride along with it (they are re-placed after every step);
//   - without one the shape is static: it stays put unless its object is moved, and it is re-placed
//     before the next step when that happens (teleports included).
// Which rigidbody a collider belongs to is decided when the collider or the rigidbody is enabled.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;
class Rigidbody;
class PhysicsWorld;
struct ColliderEntry;

class Collider : public Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    Vec3 Center() const { return _center; }
    void SetCenter(Vec3 center);

    // The rigidbody this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // The world-space centre of the shape.
    Vec3 WorldCenter() const;

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Collider>& t);

    // Internal: the world's record of this collider (null while not in a world).
    ColliderEntry* Entry() const { return _entry; }

protected:
    // Tells the world the shape's dimensions changed.
    void ShapeChanged();

    Vec3 _center{0, 0, 0};
    bool _isTrigger = false;

private:
    friend class PhysicsWorld;
    ColliderEntry* _entry = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 Size() const { return _size; }
    void SetSize(Vec3 size);

    static void Describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 _size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    static void Describe(TypeBuilder<SphereCollider>& t);

private:
    float _radius = 0.5f;
};

// `height` is the full length tip to tip (at least 2 * radius); `direction` the local axis it lies
// along: 0 = X, 1 = Y (the default), 2 = Z.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    static void Describe(TypeBuilder<CapsuleCollider>& t);

protected:
    float _radius = 0.5f;
    float _height = 2;
    int _direction = 1;
};

// A collision starting between two solid colliders, one of them on a dynamic body, as seen by one
// side: `collider` and `otherRigidbody` are the other side's, `normal` points from the other side
// towards this one and `relativeVelocity` is the other side's velocity minus this side's just before
// they met.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* otherRigidbody = nullptr;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    Vec3 relativeVelocity{0};

    // The other side's object: its rigidbody's if it has one, else the collider's own.
    SceneObject& GetSceneObject() const;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

}  // namespace platform
