#pragma once
// The physics of one Engine, over Bullet (kept out of this header). It runs inside every fixed step,
// after the FixedUpdate hooks:
//   1. static, trigger and kinematic shapes whose objects moved (or changed layer) are re-placed;
//   2. the world steps by the fixed time; dynamic bodies write their poses back to their objects;
//   3. overlaps and contacts are compared with the last step's and reported, in a fixed order:
//      trigger exits, then trigger enters, then collision enters, each sorted by the creation order
//      of the two colliders. Each report goes to every component of the collider's object and, when
//      the collider sits on a child of its rigidbody, of the rigidbody's object too.
//
// Which pairs report:
//   - a trigger and a solid collider, whatever moves them (a trigger also sees static shapes);
//   - two triggers only when one of them rides on a rigidbody or is a CharacterController;
//   - two solid colliders report a collision only when one of them is on a dynamic rigidbody;
//     a CharacterController's capsule stops its skin width short of what it meets, so its collisions
//     are what its moves since the last step ran into;
//   - never two colliders of one rigidbody, nor layers the collision matrix keeps apart.
// An overlap that ends reports its exit exactly once, whatever ended it: moving apart or a teleport
// (found at the next step), a layer change or a matrix change (next step), or the collider being
// disabled, deactivated or destroyed (at once, while both objects still exist).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Ray.h"

namespace platform {

class Engine;
class Camera;
class Rigidbody;
class CharacterController;
class PhysicsSettings;
struct PhysicsImpl;

// Whether a query sees trigger colliders; UseGlobal follows PhysicsWorld::QueriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class PhysicsWorld final : public EngineSystemOf<PhysicsWorld> {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // ---- Layers ---------------------------------------------------------------------------------
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // The layers that layer `layer` collides with.
    uint32_t CollisionMask(int layer) const { return _matrix[layer & 31]; }
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const { return _layerNames[layer & 31]; }
    void SetLayerName(int layer, std::string name) { _layerNames[layer & 31] = std::move(name); }
    // Takes gravity, names and the collision matrix from the settings (the matrix starts from
    // "everything collides").
    void ApplySettings(const PhysicsSettings& settings);

    // ---- Queries --------------------------------------------------------------------------------
    // They see the world as of the last step, plus CharacterController moves since.
    std::optional<RaycastHit> Raycast(
        Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    // The ray from the camera through a screen point (pixels from the bottom left).
    std::optional<RaycastHit> RaycastFromScreen(
        const Camera& camera, Vec2 screenPoint, float maxDistance = kInfinity,
        uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // A sphere swept along the ray; shapes the sphere already overlaps at the start are not hit.
    std::optional<RaycastHit> SphereCast(
        Vec3 origin, float radius, Vec3 direction, float maxDistance = kInfinity,
        uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Appends every collider touching or inside the sphere, in creation order; returns how many.
    size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                         uint32_t layerMask = LayerMask::kEverything,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    // ---- Stepping -------------------------------------------------------------------------------
    // One step of `dt` seconds: what the Physics frame hook runs in every fixed step.
    void Simulate(float dt);
    // Re-places moved shapes now instead of at the next step (queries right after a teleport).
    void SyncTransforms();

    // ---- Internal, for the components -----------------------------------------------------------
    void AddCollider(Collider& collider);
    // Takes the collider out; reports its overlaps' exits unless `quiet` (a component being freed).
    void RemoveCollider(Collider& collider, bool quiet = false);
    void ColliderChanged(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    void RigidbodyChanged(Rigidbody& body);
    PhysicsImpl& Impl() const { return *_impl; }

private:
    void RefreshFilters(int layerA, int layerB);

    Engine& _engine;
    int _hook = 0;
    std::unique_ptr<PhysicsImpl> _impl;
    uint32_t _matrix[kLayerCount];
    std::string _layerNames[kLayerCount];
    bool _queriesHitTriggers = true;
};

}  // namespace platform
