/*
 * Builds the walkable surface of one agent type from the scene's modifier boxes and answers
 * position and path queries on it. A build resolves the type's values, gathers the boxes, and
 * fills a fresh runtime with mesh, query and crowd. That runtime takes the old one's place only
 * after the navigation system has been told that the surface is unloading, and the system hears
 * again once the swap is done. The queries work on the current runtime and return false while
 * there is none.
 */
#include "platform/navigation/NavMeshSurface.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshRuntime.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {

// How carefully agents of each avoidance quality sample their velocities, by ObstacleAvoidanceType
// - 1: directions around the circle, rings of speeds, refinement passes. More is smoother and costs
// more; avoidance is most of a crowd's frame, and the highest here is the default of every agent.
struct AvoidanceQuality {
    unsigned char divisions, rings, depth;
};
// BuildNavMesh indexes this table up to kCrowdAvoidanceQualities, so it needs at least that many
// rows, in order of rising quality.
constexpr AvoidanceQuality kQualities[] = {{5, 1, 1}, {5, 2, 1}, {6, 2, 2}, {7, 2, 3}};

}  // namespace

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("agentTypeName", &NavMeshSurface::agentTypeName)
        .Field("agentRadius", &NavMeshSurface::agentRadius, FieldRange{-1, NavigationLimits::kMaxAgentRadius})
        .Field("agentHeight", &NavMeshSurface::agentHeight, FieldRange{-1, NavigationLimits::kMaxAgentHeight})
        .Field("maxSlope", &NavMeshSurface::maxSlope)
        .Field("maxClimb", &NavMeshSurface::maxClimb)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("buildOnStart", &NavMeshSurface::buildOnStart)
        .Field("maxAgents", &NavMeshSurface::maxAgents)
        .Field("searchExtent", &NavMeshSurface::searchExtent)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

// Defined here because the header only forward-declares NavMeshRuntime, and the unique_ptr member
// needs the complete type to destroy it.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::HasNavMesh() const {
    // A runtime is stored only after its crowd was made, so this turns false again when a rebuild
    // fails.
    return _runtime && _runtime->crowd;
}

int NavMeshSurface::PolygonCount() const {
    return _runtime ? _runtime->polygonCount : 0;
}

int NavMeshSurface::AgentCapacity() const {
    return HasNavMesh() ? _runtime->capacity : 0;
}

int NavMeshSurface::AgentCount() const {
    return HasNavMesh() ? _runtime->agentCount : 0;
}

void NavMeshSurface::Awake() {
    // Creation runs once every object of the scene exists, so the modifiers are all there.
    if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::OnEnable() {
    if (NavigationSystem* system = NavigationSystem::TryGet()) system->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (NavigationSystem* system = NavigationSystem::TryGet()) system->RemoveSurface(*this);
}

void NavMeshSurface::BuildNavMesh() {
    const auto started = std::chrono::steady_clock::now();
    // Lookup returns a copy, so the overrides below change this surface's values and leave the
    // settings as they are.
    NavMeshAgentType type = NavigationSettings::Lookup(agentTypeName);
    // Zero counts as an override, only negative values keep the type's. A radius of 0 builds
    // without a margin around obstacles, while a height of 0 is passed on and makes the builder
    // refuse.
    if (agentRadius >= 0) type.radius = agentRadius;
    if (agentHeight >= 0) type.height = agentHeight;
    if (maxSlope >= 0) type.maxSlope = maxSlope;
    if (maxClimb >= 0) type.maxClimb = maxClimb;

    std::vector<NavMeshModifier*> modifiers;
    Engine::Current().FindAll(modifiers, false);
    std::vector<navdetail::BuildBox> boxes;
    boxes.reserve(modifiers.size());
    for (NavMeshModifier* m : modifiers) {
        if (!m->IsEnabled() || !m->AffectsAgentType(agentTypeName)) continue;
        navdetail::BuildBox box;
        // The corners are in world space, and so are the mesh and every point the queries take or
        // return; the surface's own transform plays no part.
        m->WorldCorners(box.corners);
        box.walkable = m->area == NavMeshArea::Walkable;
        boxes.push_back(box);
    }

    navdetail::BuildConfig config;
    config.cellSize = cellSize;
    config.cellHeight = cellHeight;
    config.agentRadius = type.radius;
    config.agentHeight = type.height;
    config.maxSlope = type.maxSlope;
    config.maxClimb = type.maxClimb;
    // Everything is built into a local runtime, so the current one stays usable until the system
    // has let go of it below.
    auto runtime = std::make_unique<navdetail::NavMeshRuntime>();
    std::string error;
    bool ok = navdetail::BuildNavMesh(config, boxes, *runtime, error);
    if (ok) {
        runtime->crowd = std::make_unique<navdetail::Crowd>();
        // The crowd's search ranges and placement box are sized by its widest agent; agents may be
        // wider than the type, so leave room.
        const float widest = type.CrowdRadius();
        // A maxAgents of 0 becomes 1 and 5000 becomes 1024; the field itself keeps what was set,
        // so the warning returns at each build.
        const int capacity = Clamp(maxAgents, 1, kMaxAgentsLimit);
        if (capacity != maxAgents)
            log::Warn("navigation: surface '{}' asks for room for {} agents; it gets {}",
                      GetSceneObject().Name(), maxAgents, capacity);
        runtime->capacity = capacity;
        runtime->crowdRadius = widest;
        // The crowd gets a bare pointer to the mesh. Moving the runtime's unique_ptr later leaves
        // the mesh at the same address, and the crowd, declared after the mesh, is destroyed
        // before it.
        if (!runtime->crowd->Init(capacity, widest, runtime->mesh.get())) {
            error = "the crowd could not be made";
            ok = false;
        } else {
            // Copies set 0 before the loop overwrites it, so the values not set here carry over
            // from it into each quality.
            dtObstacleAvoidanceParams params = runtime->crowd->AvoidanceParams(0);
            for (int i = 0; i < navdetail::kCrowdAvoidanceQualities; ++i) {
                params.adaptiveDivs = kQualities[i].divisions;
                params.adaptiveRings = kQualities[i].rings;
                params.adaptiveDepth = kQualities[i].depth;
                runtime->crowd->SetAvoidanceParams(i, params);
            }
        }
    }

    NavigationSystem* system = NavigationSystem::TryGet();
    // Must come before _runtime is replaced or reset: the system still finds the old crowd and its
    // agents here.
    if (system) system->SurfaceUnloading(*this);
    _built = type;
    if (ok) {
        _runtime = std::move(runtime);
    } else {
        // A failed rebuild also drops the previous mesh, so agents never walk on ground that no
        // longer matches the scene.
        _runtime.reset();
        log::Error("navigation: surface '{}' ({}) could not be built: {}", GetSceneObject().Name(),
                   agentTypeName, error);
    }
    _lastBuildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (ok) {
        log::Debug("navigation: surface '{}' ({}) built from {} boxes: {} polygons in {:.2f} ms",
                   GetSceneObject().Name(), agentTypeName, boxes.size(), _runtime->polygonCount,
                   _lastBuildMilliseconds);
    }
    // Called after a failed build too; HasNavMesh() tells the two outcomes apart.
    if (system && IsActiveAndEnabled()) system->SurfaceLoaded(*this);
}

bool NavMeshSurface::SamplePosition(Vec3 point, Vec3 halfExtents, Vec3& nearest) const {
    if (!_runtime || !_runtime->query) return false;
    dtPolyRef ref = 0;
    float found[3];
    // Detour reports success with a zero reference when no polygon lies in the box, so both are
    // checked. `nearest` is left untouched on failure.
    if (dtStatusFailed(_runtime->query->findNearestPoly(navdetail::Ptr(point), navdetail::Ptr(halfExtents),
                                                        &_runtime->filter, &ref, found)) ||
        ref == 0)
        return false;
    nearest = navdetail::ToVec3(found);
    return true;
}

bool NavMeshSurface::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!_runtime || !_runtime->query) return false;
    // This const method still writes to the runtime's query and straight-path scratch, so calls on
    // one surface must not overlap.
    navdetail::NavMeshRuntime& rt = *_runtime;
    dtNavMeshQuery& query = *rt.query;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query.findNearestPoly(navdetail::Ptr(from), navdetail::Ptr(searchExtent), &rt.filter,
                                             &startRef, start)) ||
        startRef == 0)
        return false;
    if (dtStatusFailed(query.findNearestPoly(navdetail::Ptr(to), navdetail::Ptr(searchExtent), &rt.filter,
                                             &endRef, end)) ||
        endRef == 0)
        return false;
    dtPolyRef polys[navdetail::kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status =
        query.findPath(startRef, endRef, start, end, &rt.filter, polys, &polyCount, navdetail::kMaxPathPolys);
    // A partial result ends at the polygon nearest the goal, which is not where we were asked to go.
    if (dtStatusFailed(status) || polyCount == 0 || dtStatusDetail(status, DT_PARTIAL_RESULT)) return false;
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(start, end, polys, polyCount, rt.straight, rt.straightFlags,
                                              rt.straightRefs, &cornerCount, navdetail::kMaxStraightPath)) ||
        cornerCount == 0)
        return false;
    // The first point is the start itself, which the walker already stands on.
    const int first = (rt.straightFlags[0] & DT_STRAIGHTPATH_START) ? 1 : 0;
    // When the start is the only point returned, the end is added, so a true result has at least
    // one corner.
    if (first == cornerCount) corners.push_back(navdetail::ToVec3(end));
    // With three points of which the first is the start, points 1 and 2 are copied, from offsets 3
    // and 6 of the flat array.
    for (int i = first; i < cornerCount; ++i) corners.push_back(navdetail::ToVec3(rt.straight + i * 3));
    return true;
}

}  // namespace platform
