#pragma once
// A character that walks over a navigation surface: it plans a path to its destination, follows it
// in its surface's crowd (avoiding the other agents), and moves its object's transform there after
// the frame's routines. It turns its object towards where it is going when `UpdateRotation()`.
//
// States: without a destination it stands (`HasPath()` false). `SetDestination` makes the path
// pending until the crowd has planned it, usually within the frame; then the agent follows it and
// brakes so that it stops at `StoppingDistance()` from the end, where the path is done. A destination
// it cannot reach becomes the nearest point it can reach. Disabling the component takes the agent out
// of the crowd; enabling puts it back where its object is. Moving the object by hand moves the agent
// there, like a Warp that keeps the destination.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;
class NavMeshSurface;
class NavigationSystem;

enum class ObstacleAvoidanceType {
    None = 0,
    LowQuality = 1,
    MedQuality = 2,
    GoodQuality = 3,
    HighQuality = 4
};

class NavMeshAgent : public Behaviour {
public:
    // ---- Destination ------------------------------------------------------------------------------
    // Starts a trip to the nearest point of the surface within its search extent of `target`. False
    // (and logged) when the agent is not on a surface or nothing of the surface is near the target.
    bool SetDestination(Vec3 target);
    // Where the current trip ends (after snapping to the surface; the reachable end for a partial path).
    Vec3 Destination() const { return _destination; }
    bool PathPending() const { return _index >= 0 && _state == State::Pending; }
    bool HasPath() const { return _index >= 0 && _state == State::Following; }
    // True while following a path that ends short of an unreachable destination.
    bool IsPathPartial() const { return HasPath() && _partial; }
    // Along the path's corners to its end. While the path is pending: the straight distance to the
    // destination. After arriving: the straight distance to where the trip ended. Otherwise 0.
    float RemainingDistance() const;
    void ResetPath();
    // Teleports to the nearest point of the surface near `position`; the trip ends. False (and logged)
    // when the surface is nowhere near.
    bool Warp(Vec3 position);

    // ---- Movement ----------------------------------------------------------------------------------
    Vec3 Velocity() const;
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float a) { _acceleration = a < 0 ? 0 : a; }
    float AngularSpeed() const { return _angularSpeed; }  // degrees per second
    void SetAngularSpeed(float degrees) { _angularSpeed = degrees < 0 ? 0 : degrees; }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float d) { _stoppingDistance = d < 0 ? 0 : d; }
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool on) { _updateRotation = on; }
    // A stopped agent brakes and stands but keeps its path; resuming walks on.
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped) { _isStopped = stopped; }

    // ---- Shape and avoidance -------------------------------------------------------------------------
    const std::string& AgentTypeName() const { return _agentTypeName; }
    float Radius() const { return _radius; }
    // The radius it walks with in its crowd: Radius(), narrowed to the widest agent its surface's crowd
    // makes room for (NavMeshAgentType::CrowdRadius). Radius() while it is on no crowd.
    float WalkingRadius() const;
    void SetRadius(float r) { _radius = r < 0 ? 0 : r; }
    float Height() const { return _height; }
    void SetHeight(float h) { _height = h < 0.01f ? 0.01f : h; }
    ObstacleAvoidanceType ObstacleAvoidance() const { return _obstacleAvoidanceType; }
    void SetObstacleAvoidance(ObstacleAvoidanceType type) { _obstacleAvoidanceType = type; }
    // 0 (most important: others make way) to 99 (makes way for everyone).
    int AvoidancePriority() const { return _avoidancePriority; }
    void SetAvoidancePriority(int p) { _avoidancePriority = Clamp(p, 0, 99); }

    // Whether the agent stands on a surface's crowd now.
    bool IsOnNavMesh() const { return _index >= 0; }
    NavMeshSurface* Surface() const { return _surface.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<NavMeshAgent>& t);

private:
    friend class NavigationSystem;
    enum class State { None, Pending, Following, Arrived };
    enum class Placement { Done, OffSurface, CrowdFull };

    // Called by the system.
    void Attach(NavMeshSurface& surface);
    void Detach();
    void BeforeCrowdUpdate(float dt);
    void AfterCrowdUpdate(float dt);
    Placement Place(Vec3 position);  // (re)adds to the crowd at the nearest surface point
    void PushParameters();
    bool RequestDestination();
    float CornerDistance(bool& reachesEnd, Vec3& lastCorner) const;

    std::string _agentTypeName = "Humanoid";
    // Negative: the agent type's value (resolved at creation).
    float _speed = -1;
    float _acceleration = -1;
    float _angularSpeed = -1;
    float _stoppingDistance = -1;
    float _radius = -1;
    float _height = -1;
    bool _updateRotation = true;
    bool _isStopped = false;
    ObstacleAvoidanceType _obstacleAvoidanceType = ObstacleAvoidanceType::HighQuality;
    int _avoidancePriority = 50;

    Ref<NavMeshSurface> _surface;
    int _index = -1;
    State _state = State::None;
    bool _partial = false;
    Vec3 _destination{0};
    Vec3 _requested{0};
    Vec3 _lastPosition{0};
    // Along the corners in view, set after each crowd step. When the end is beyond them, the rest of
    // the way from the last corner in view is measured on demand and kept until that corner changes
    // (the controllers ask every frame; a corner changes only when passed or re-planned).
    float _remaining = 0;
    bool _reachesEnd = true;
    Vec3 _lastCorner{0};
    mutable bool _tailValid = false;
    mutable Vec3 _tailCorner{0};
    mutable float _tailLength = 0;
    float _brakeSpeed = kInfinity;
    bool _radiusReported = false;  // wider than its crowd makes room for: said once
};

}  // namespace platform
