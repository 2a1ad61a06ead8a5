#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshRuntime.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

using navdetail::Ptr;
using navdetail::ToVec3;

namespace {
// The crowd creeps the last stretch to a point; this close counts as there even with no stopping
// distance.
constexpr float kArrivalTolerance = 0.05f;
// The brake aims this far inside the arrival line. Aimed at the line itself, the speed fades to
// nothing a hair before it (the crowd drops tiny speeds), and the agent stands there for ever with
// its trip never ending: a queue waiting for its arrival stops serving.
constexpr float kBrakeOvershoot = 0.02f;
// Slower than this (units per second) an agent keeps its facing: standing or arriving agents would
// otherwise spin on the smallest push.
constexpr float kTurnMinSpeed = 0.1f;
// Facing within half a degree of the way it walks is facing it: a turn that small does not show,
// and walkers' headings waver that much from frame to frame as others push them.
constexpr float kFacingTolerance = 0.99996f;

// Whether `ag` has a neighbour it could walk into within `horizon` seconds, or one already touching it.
// Sampling velocities around the neighbours is most of a crowd's frame, and an agent with nobody in
// its way would only pick its own desired velocity after it (walls are kept off by its path and the
// surface). Both the walked and the desired velocities of either side are tried, so an agent about to
// turn towards someone, or someone about to set off, counts; the neighbours are those the crowd found
// last frame, within the agent's query range, so a newcomer is seen one frame after it comes in range.
bool NeighbourInTheWay(const navdetail::Crowd& crowd, const navdetail::CrowdAgent& ag, float horizon) {
    for (int n = 0; n < ag.nneis; ++n) {
        const navdetail::CrowdAgent* other = crowd.Agent(ag.neis[n].index);
        if (!other) continue;
        const Vec2 p{other->npos[0] - ag.npos[0], other->npos[2] - ag.npos[2]};
        // A margin over touching: the avoidance keeps a gap, and the neighbour may drift sideways.
        const float reach = 1.5f * (ag.params.radius + other->params.radius);
        const float c = glm::dot(p, p) - reach * reach;
        // Touching, or nearly: pushed apart this frame whichever way either walks.
        const float touch = ag.params.radius + other->params.radius + 0.1f;
        if (glm::dot(p, p) <= touch * touch) return true;
        const Vec2 mine[] = {{ag.vel[0], ag.vel[2]}, {ag.dvel[0], ag.dvel[2]}};
        const Vec2 theirs[] = {{other->vel[0], other->vel[2]}, {other->dvel[0], other->dvel[2]}};
        for (const Vec2& vm : mine) {
            for (const Vec2& vt : theirs) {
                // When does the gap close to `reach`, both keeping these velocities?
                const Vec2 w = vm - vt;
                const float b = glm::dot(p, w);
                if (b <= 0) continue;  // moving apart
                const float a = glm::dot(w, w);
                if (c <= 0) return true;  // within reach and closing
                const float disc = b * b - a * c;
                if (disc >= 0 && (b - std::sqrt(disc)) < horizon * a) return true;
            }
        }
    }
    return false;
}
}  // namespace

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    // Negative values (-1 is written) stand for the agent type's value.
    using L = NavigationLimits;
    t.Field("agentTypeName", &NavMeshAgent::_agentTypeName)
        .Field("speed", &NavMeshAgent::_speed, FieldRange{-1, L::kMaxSpeed})
        .Field("acceleration", &NavMeshAgent::_acceleration, FieldRange{-1, L::kMaxAcceleration})
        .Field("angularSpeed", &NavMeshAgent::_angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::_stoppingDistance)
        .Field("radius", &NavMeshAgent::_radius, FieldRange{-1, L::kMaxAgentRadius})
        .Field("height", &NavMeshAgent::_height, FieldRange{-1, L::kMaxAgentHeight})
        .Field("updateRotation", &NavMeshAgent::_updateRotation)
        .Field("isStopped", &NavMeshAgent::_isStopped)
        .Field("obstacleAvoidanceType", &NavMeshAgent::_obstacleAvoidanceType)
        .Field("avoidancePriority", &NavMeshAgent::_avoidancePriority)
        .Operation("ResetPath", &NavMeshAgent::ResetPath)
        .Operation("SetIsStopped", &NavMeshAgent::SetIsStopped)
        .Operation("SetSpeed", &NavMeshAgent::SetSpeed);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void NavMeshAgent::Awake() {
    const NavMeshAgentType type = NavigationSettings::Lookup(_agentTypeName);
    if (_speed < 0) _speed = type.speed;
    if (_acceleration < 0) _acceleration = type.acceleration;
    if (_angularSpeed < 0) _angularSpeed = type.angularSpeed;
    if (_stoppingDistance < 0) _stoppingDistance = type.stoppingDistance;
    if (_radius < 0) _radius = type.radius;
    if (_height <= 0) _height = type.height;
    _avoidancePriority = Clamp(_avoidancePriority, 0, 99);
}

void NavMeshAgent::OnEnable() {
    _state = State::None;
    if (NavigationSystem* system = NavigationSystem::TryGet()) {
        system->AddAgent(*this);
        return;
    }
    // Said once per engine rather than once per agent: a scene has many.
    static uint64_t reported = 0;
    if (Engine* engine = Engine::CurrentOrNull(); engine && reported != engine->Serial()) {
        reported = engine->Serial();
        log::Error("navigation: this engine was made without a NavigationSystem; agents stand still");
    }
}

void NavMeshAgent::OnDisable() {
    if (NavigationSystem* system = NavigationSystem::TryGet()) system->RemoveAgent(*this);
    Detach();
    _state = State::None;
}

// ---- Crowd membership ---------------------------------------------------------------------------

void NavMeshAgent::Attach(NavMeshSurface& surface) {
    _surface.Reset(&surface);
    switch (Place(GetTransform().Position())) {
        case Placement::Done:
            break;
        case Placement::OffSurface:
            log::Warn(
                "navigation: agent '{}' is not near its navigation surface '{}'; it stands until warped",
                GetSceneObject().Name(), surface.GetSceneObject().Name());
            return;
        case Placement::CrowdFull:
            // Waits off the surface (the surface said once that it is full) and steps on when another
            // agent leaves.
            _surface.Reset();
            return;
    }
    // Stepping onto a rebuilt surface: carry on with the trip.
    if (_state == State::Pending || _state == State::Following) {
        if (!RequestDestination()) _state = State::None;
    }
}

void NavMeshAgent::Detach() {
    NavMeshSurface* surface = _surface.Get();
    navdetail::NavMeshRuntime* rt = surface ? surface->Runtime() : nullptr;
    if (_index >= 0 && rt && rt->crowd) {
        rt->crowd->RemoveAgent(_index);
        --rt->agentCount;
    }
    _index = -1;
    _surface.Reset();
}

NavMeshAgent::Placement NavMeshAgent::Place(Vec3 position) {
    NavMeshSurface* surface = _surface.Get();
    navdetail::NavMeshRuntime* rt = surface ? surface->Runtime() : nullptr;
    if (!rt || !rt->crowd) return Placement::OffSurface;
    if (_index < 0 && rt->agentCount >= rt->capacity) {
        // However many more are spawned, this is said once per surface build, not once per agent.
        if (!rt->reportedFull) {
            rt->reportedFull = true;
            log::Warn(
                "navigation: surface '{}' holds no more agents (maxAgents {}); '{}' and any more wait off "
                "it until others leave",
                surface->GetSceneObject().Name(), rt->capacity, GetSceneObject().Name());
        }
        return Placement::CrowdFull;
    }
    Vec3 onMesh;
    if (!surface->SamplePosition(position, onMesh)) return Placement::OffSurface;
    if (_index >= 0) {
        rt->crowd->RemoveAgent(_index);
        --rt->agentCount;
    }
    _brakeSpeed = kInfinity;
    _tailValid = false;
    _index = rt->crowd->AddAgent(Ptr(onMesh), navdetail::CrowdAgentParams{});
    if (_index < 0) return Placement::CrowdFull;  // the count above keeps this from happening
    ++rt->agentCount;
    PushParameters();
    GetTransform().SetPosition(onMesh);
    _lastPosition = GetTransform().Position();
    return Placement::Done;
}

void NavMeshAgent::PushParameters() {
    navdetail::NavMeshRuntime* rt = _surface->Runtime();
    navdetail::Crowd* crowd = rt->crowd.get();
    navdetail::CrowdAgent* ag = crowd->Agent(_index);
    navdetail::CrowdAgentParams p;
    // The crowd searches for neighbours and walls over a range that grows with the radius, and every
    // agent meets all those within the widest range: an agent wider than the crowd makes room for
    // would make every frame slower without bound, so it walks as wide as the crowd allows.
    float crowdRadius = _radius;
    if (crowdRadius > rt->crowdRadius) {
        if (!_radiusReported) {
            _radiusReported = true;
            log::Error(
                "navigation: agent '{}': radius {} is wider than surface '{}' makes room for ({}, twice "
                "the radius of agent type '{}'); it walks as radius {}",
                GetSceneObject().Name(), _radius, _surface->GetSceneObject().Name(), rt->crowdRadius,
                _agentTypeName, rt->crowdRadius);
        }
        crowdRadius = rt->crowdRadius;
    }
    const float radius = std::max(crowdRadius, 0.05f);
    p.radius = crowdRadius;
    p.height = _height;
    p.maxAcceleration = _acceleration;
    p.maxSpeed = _isStopped ? 0.0f : std::min(_speed, _brakeSpeed);
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    // The more important an agent, the less it steps aside itself: the others do.
    p.separationWeight = 4.0f * static_cast<float>(_avoidancePriority + 1) / 100.0f;
    p.flags = navdetail::kCrowdAnticipateTurns | navdetail::kCrowdOptimizeVisibility |
              navdetail::kCrowdOptimizeTopology;
    // Separation pushes away from every neighbour within the query range, while the agent brakes as
    // it nears its end: close to its place, beside others standing at theirs (a queue), the push wins
    // and it settles short for ever. So agents keep apart on the way, and on the last
    // stretch only avoid the others, which still keeps them from walking into anyone.
    const bool lastStretch = _state == State::Following && _reachesEnd && _remaining < p.collisionQueryRange;
    if (!lastStretch) p.flags |= navdetail::kCrowdSeparation;
    if (_obstacleAvoidanceType != ObstacleAvoidanceType::None) {
        p.avoidanceQuality = static_cast<unsigned char>(static_cast<int>(_obstacleAvoidanceType) - 1);
        const float horizon = crowd->AvoidanceParams(p.avoidanceQuality).horizTime;
        // A stopped agent may not move, nor one without a trip (standing in a queue, say), so there is
        // nothing to weigh.
        const bool onATrip = _state == State::Pending || _state == State::Following;
        if (onATrip && !_isStopped && NeighbourInTheWay(*crowd, *ag, horizon))
            p.flags |= navdetail::kCrowdObstacleAvoidance;
    }
    ag->params = p;
}

// ---- Trips --------------------------------------------------------------------------------------

bool NavMeshAgent::RequestDestination() {
    navdetail::NavMeshRuntime* rt = _surface->Runtime();
    dtPolyRef ref = 0;
    float onMesh[3];
    if (dtStatusFailed(rt->query->findNearestPoly(Ptr(_requested), Ptr(_surface->searchExtent), &rt->filter,
                                                  &ref, onMesh)) ||
        ref == 0)
        return false;
    if (!rt->crowd->RequestMoveTarget(_index, ref, onMesh)) return false;
    _destination = ToVec3(onMesh);
    _state = State::Pending;
    _partial = false;
    _brakeSpeed = kInfinity;
    _reachesEnd = true;
    _tailValid = false;
    return true;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (_index < 0) {
        log::Debug("navigation: agent '{}' is not on a navigation surface; it cannot go to ({}, {}, {})",
                   GetSceneObject().Name(), target.x, target.y, target.z);
        return false;
    }
    const Vec3 previous = _requested;
    _requested = target;
    if (!RequestDestination()) {
        _requested = previous;
        log::Debug("navigation: agent '{}': ({}, {}, {}) is not near the surface '{}'",
                   GetSceneObject().Name(), target.x, target.y, target.z, _surface->GetSceneObject().Name());
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    if (_index >= 0) _surface->Runtime()->crowd->ResetMoveTarget(_index);
    _state = State::None;
    _brakeSpeed = kInfinity;
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!IsActiveAndEnabled()) return false;
    NavigationSystem* system = NavigationSystem::TryGet();
    if (!_surface && system) {
        if (NavMeshSurface* s = system->SurfaceFor(_agentTypeName)) _surface.Reset(s);
    }
    const Placement placed = Place(position);
    if (placed == Placement::CrowdFull) _surface.Reset();  // waits for room like any newcomer
    if (placed != Placement::Done) {
        log::Debug("navigation: agent '{}' cannot warp to ({}, {}, {}): no surface there, or no room on it",
                   GetSceneObject().Name(), position.x, position.y, position.z);
        return false;
    }
    _state = State::None;
    return true;
}

// ---- Queries ------------------------------------------------------------------------------------

float NavMeshAgent::WalkingRadius() const {
    if (_index < 0) return _radius;
    return _surface->Runtime()->crowd->Agent(_index)->params.radius;
}

Vec3 NavMeshAgent::Velocity() const {
    if (_index < 0) return Vec3{0};
    return ToVec3(_surface->Runtime()->crowd->Agent(_index)->vel);
}

float NavMeshAgent::CornerDistance(bool& reachesEnd, Vec3& lastCorner) const {
    const navdetail::CrowdAgent* ag = _surface->Runtime()->crowd->Agent(_index);
    Vec3 from = ToVec3(ag->npos);
    if (ag->ncorners == 0) {
        reachesEnd = true;
        lastCorner = ToVec3(ag->corridor.getTarget());
        return glm::distance(from, lastCorner);
    }
    float sum = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 corner = ToVec3(&ag->cornerVerts[i * 3]);
        sum += glm::distance(from, corner);
        from = corner;
    }
    reachesEnd = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    lastCorner = from;
    return sum;
}

float NavMeshAgent::RemainingDistance() const {
    switch (_state) {
        case State::None:
            return 0;
        case State::Pending:
        case State::Arrived:
            return glm::distance(GetTransform().Position(), _destination);
        case State::Following:
            break;
    }
    if (_reachesEnd || _index < 0) return _remaining;
    const Vec3 moved = _lastCorner - _tailCorner;
    if (_tailValid && glm::dot(moved, moved) < 1e-6f) return _remaining + _tailLength;
    // Beyond the corners in view: the straight path along the whole corridor, from the last corner in
    // view on.
    navdetail::NavMeshRuntime* rt = _surface->Runtime();
    const navdetail::CrowdAgent* ag = rt->crowd->Agent(_index);
    int count = 0;
    const Vec3 end = ToVec3(ag->corridor.getTarget());
    if (dtStatusFailed(rt->query->findStraightPath(
            ag->npos, Ptr(end), ag->corridor.getPath(), ag->corridor.getPathCount(), rt->straight,
            rt->straightFlags, rt->straightRefs, &count, navdetail::kMaxStraightPath)) ||
        count == 0)
        return _remaining;
    float tail = 0;
    bool past = false;
    Vec3 from{0};
    for (int i = 0; i < count; ++i) {
        const Vec3 corner = ToVec3(&rt->straight[i * 3]);
        if (past) tail += glm::distance(from, corner);
        const Vec3 d = corner - _lastCorner;
        if (!past && glm::dot(d, d) < 1e-6f) past = true;
        from = corner;
    }
    if (!past) return _remaining;  // the corridor changed under the corners; try again next frame
    if (!(rt->straightFlags[count - 1] & DT_STRAIGHTPATH_END)) tail += glm::distance(from, end);  // cut short
    _tailCorner = _lastCorner;
    _tailLength = tail;
    _tailValid = true;
    return _remaining + _tailLength;
}

// ---- The frame ----------------------------------------------------------------------------------

void NavMeshAgent::BeforeCrowdUpdate(float dt) {
    if (_index < 0) return;
    const Vec3 position = GetTransform().Position();
    const Vec3 moved = position - _lastPosition;
    if (glm::dot(moved, moved) > 1e-8f) {
        // Someone moved the object: the agent goes with it and carries on with its trip.
        if (Place(position) == Placement::Done) {
            if ((_state == State::Pending || _state == State::Following) && !RequestDestination())
                _state = State::None;
        } else {
            log::Debug("navigation: agent '{}' was moved off its surface; it stays where it was",
                       GetSceneObject().Name());
        }
    }
    // Brake so as to stand still at the stopping distance from the end.
    _brakeSpeed = kInfinity;
    if (_state == State::Following && _reachesEnd) {
        const float arrival = std::max(_stoppingDistance, kArrivalTolerance);
        const float left = std::max(0.0f, _remaining - arrival + kBrakeOvershoot);
        _brakeSpeed = std::sqrt(2.0f * _acceleration * left);
    }
    PushParameters();
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    if (_index < 0) return;
    navdetail::Crowd* crowd = _surface->Runtime()->crowd.get();
    const navdetail::CrowdAgent* ag = crowd->Agent(_index);

    Transform& t = GetTransform();
    t.SetPosition(ToVec3(ag->npos));
    _lastPosition = t.Position();

    if (_state == State::Pending || _state == State::Following) {
        switch (ag->targetState) {
            case navdetail::CrowdTarget::Valid:
                if (_state == State::Pending || _partial != ag->partial) {
                    _partial = ag->partial;
                    const Vec3 end = ToVec3(ag->corridor.getTarget());
                    if (_partial) {
                        log::Debug(
                            "navigation: agent '{}' cannot reach ({}, {}, {}); it goes to the nearest "
                            "reachable point ({}, {}, {})",
                            GetSceneObject().Name(), _destination.x, _destination.y, _destination.z, end.x,
                            end.y, end.z);
                    }
                    _destination = end;
                }
                _state = State::Following;
                break;
            case navdetail::CrowdTarget::Failed:
            case navdetail::CrowdTarget::None:
                log::Debug("navigation: agent '{}' found no path to ({}, {}, {})", GetSceneObject().Name(),
                           _destination.x, _destination.y, _destination.z);
                _state = State::None;
                break;
            case navdetail::CrowdTarget::Requesting:
                _state = State::Pending;  // planned in the crowd's next step
                break;
        }
    }

    if (_state == State::Following) {
        _remaining = CornerDistance(_reachesEnd, _lastCorner);
        const float arrival = std::max(_stoppingDistance, kArrivalTolerance);
        // The corners in view are a lower bound of the way left: only when they are short can it be over.
        if (_remaining <= arrival && (_reachesEnd || RemainingDistance() <= arrival)) {
            crowd->ResetMoveTarget(_index);
            _state = State::Arrived;
            _brakeSpeed = kInfinity;
        }
    }

    if (_updateRotation && _angularSpeed > 0) {
        const Vec3 v{ag->vel[0], 0.0f, ag->vel[2]};
        const float speedSquared = glm::dot(v, v);
        if (speedSquared > kTurnMinSpeed * kTurnMinSpeed) {
            // Walking straight on (most frames), it already faces that way, upright.
            const Quat facing = t.Rotation();
            const Vec3 heading = v / std::sqrt(speedSquared);
            if (glm::dot(Forward(facing), heading) < kFacingTolerance || Up(facing).y < kFacingTolerance)
                t.SetRotation(RotateTowards(facing, LookRotation(v), _angularSpeed * dt));
        }
    }
}

}  // namespace platform
