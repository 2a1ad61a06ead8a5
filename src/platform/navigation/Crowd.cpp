#include "platform/navigation/Crowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace platform::navdetail {

namespace {

// How often a walker finds the corners ahead afresh, in frames, when it is far from the next one; it
// heads for the ones it has in between (they cannot change much in a few frames). Every frame near a
// corner or its end.
constexpr int kCornerRefreshFrames = 8;
// How often, in seconds, a walker looks for a shorter way through the polygons around it, and how
// many walkers do so in one frame: the path it was given may have been bent by pushes since.
constexpr float kTopologyInterval = 0.5f;
// Overlapping agents are pushed apart over a few passes, each undoing this share of the overlap.
constexpr int kCollisionPasses = 4;
constexpr float kCollisionResolveFactor = 0.7f;
// An agent with someone in its way weighs its steps on one frame in this many, and on the frames
// between takes the same turn of its desired velocity: a step weighed a twentieth of a second ago
// still holds, and weighing is most of a crowd's frame.
constexpr int kWeighEveryFrames = 3;
// The most walls an agent's boundary holds.
constexpr int kBoundarySegments = 8;
// Search nodes for planning a path: enough for the longest corridor over our surfaces.
constexpr int kSearchNodes = 4096;

float Dist2DSquared(const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

}  // namespace

bool Crowd::Init(int capacity, float maxRadius, const dtNavMesh* mesh) {
    if (capacity <= 0 || !mesh) return false;
    _agents = std::make_unique<CrowdAgent[]>(static_cast<size_t>(capacity));
    _capacity = capacity;
    for (int i = 0; i < capacity; ++i)
        if (!_agents[i].corridor.init(kCrowdMaxPath)) return false;
    _active.clear();
    _active.reserve(static_cast<size_t>(capacity));
    _pathScratch.assign(kCrowdMaxPath, 0);
    _placementExtent[0] = maxRadius * 2.0f;
    _placementExtent[1] = maxRadius * 1.5f;
    _placementExtent[2] = maxRadius * 2.0f;
    _mesh = mesh;
    _flatHeight.clear();
    if (const dtMeshTile* tile = mesh->getTile(0); tile && tile->header) {
        unsigned int salt = 0, polyIndex = 0;
        mesh->decodePolyId(mesh->getPolyRefBase(tile), salt, _flatTile, polyIndex);
        _flatHeight.assign(static_cast<size_t>(tile->header->polyCount), std::nanf(""));
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
            const float height = tile->verts[poly.verts[0] * 3 + 1];
            bool level = true;
            for (int v = 0; v < poly.vertCount && level; ++v)
                level = std::abs(tile->verts[poly.verts[v] * 3 + 1] - height) < 1e-4f;
            if (tile->detailMeshes) {
                const dtPolyDetail& detail = tile->detailMeshes[p];
                for (unsigned v = 0; v < detail.vertCount && level; ++v)
                    level = std::abs(tile->detailVerts[(detail.vertBase + v) * 3 + 1] - height) < 1e-4f;
            }
            if (level) _flatHeight[static_cast<size_t>(p)] = height;
        }
    }
    _query.reset(dtAllocNavMeshQuery());
    if (!_query || dtStatusFailed(_query->init(mesh, kSearchNodes))) return false;
    _avoidance.reset(dtAllocObstacleAvoidanceQuery());
    if (!_avoidance || !_avoidance->init(kCrowdMaxNeighbours, kBoundarySegments)) return false;
    // The usual weighing of velocities: stay near the desired one, keep some of the current one, pass
    // on one side rather than dither, and fear collisions within two and a half seconds.
    dtObstacleAvoidanceParams defaults{};
    defaults.velBias = 0.4f;
    defaults.weightDesVel = 2.0f;
    defaults.weightCurVel = 0.75f;
    defaults.weightSide = 0.75f;
    defaults.weightToi = 2.5f;
    defaults.horizTime = 2.5f;
    defaults.gridSize = 33;
    defaults.adaptiveDivs = 7;
    defaults.adaptiveRings = 2;
    defaults.adaptiveDepth = 5;
    for (dtObstacleAvoidanceParams& p : _avoidanceParams) p = defaults;
    return true;
}

void Crowd::SetAvoidanceParams(int quality, const dtObstacleAvoidanceParams& params) {
    if (quality >= 0 && quality < kCrowdAvoidanceQualities) _avoidanceParams[quality] = params;
}

const dtObstacleAvoidanceParams& Crowd::AvoidanceParams(int quality) const {
    return _avoidanceParams[std::clamp(quality, 0, kCrowdAvoidanceQualities - 1)];
}

CrowdAgent* Crowd::Agent(int index) {
    return index >= 0 && index < _capacity && _agents[index].active ? &_agents[index] : nullptr;
}

const CrowdAgent* Crowd::Agent(int index) const {
    return index >= 0 && index < _capacity && _agents[index].active ? &_agents[index] : nullptr;
}

int Crowd::AddAgent(const float* position, const CrowdAgentParams& params) {
    int index = -1;
    for (int i = 0; i < _capacity; ++i) {
        if (!_agents[i].active) {
            index = i;
            break;
        }
    }
    if (index < 0) return -1;
    CrowdAgent& ag = _agents[index];
    dtPolyRef ref = 0;
    float nearest[3];
    dtVcopy(nearest, position);
    if (dtStatusFailed(_query->findNearestPoly(position, _placementExtent, &_filter, &ref, nearest)) ||
        ref == 0) {
        ref = 0;
        dtVcopy(nearest, position);
    }
    ag.corridor.reset(ref, nearest);
    ag.corridorBehind = false;
    ag.boundary.reset();
    ag.boundaryValid = false;
    ag.onSurface = ref != 0;
    ag.params = params;
    dtVcopy(ag.npos, nearest);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.disp, 0, 0, 0);
    ag.desiredSpeed = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    ag.cornerAge = -1;
    ag.targetState = CrowdTarget::None;
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    ag.partial = false;
    ag.topologyTime = 0;
    ag.reuseFrames = 0;
    ag.active = true;
    _active.push_back(index);
    return index;
}

void Crowd::RemoveAgent(int index) {
    if (!Agent(index)) return;
    _agents[index].active = false;
    std::erase(_active, index);
    // Nobody keeps a departed agent as a neighbour into the next frame.
    for (int i : _active) {
        CrowdAgent& ag = _agents[i];
        int kept = 0;
        for (int n = 0; n < ag.nneis; ++n)
            if (ag.neis[n].index != index) ag.neis[kept++] = ag.neis[n];
        ag.nneis = kept;
    }
}

bool Crowd::RequestMoveTarget(int index, dtPolyRef ref, const float* position) {
    CrowdAgent* ag = Agent(index);
    if (!ag || ref == 0) return false;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, position);
    ag->targetState = CrowdTarget::Requesting;
    return true;
}

void Crowd::ResetMoveTarget(int index) {
    CrowdAgent* ag = Agent(index);
    if (!ag) return;
    ag->targetState = CrowdTarget::None;
    ag->targetRef = 0;
    dtVset(ag->targetPos, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    ag->corridorBehind = false;
    ag->ncorners = 0;
    ag->partial = false;
}

// ---- The frame ----------------------------------------------------------------------------------

void Crowd::Update(float dt) {
    if (dt <= 0) return;
    for (int i : _active)
        if (_agents[i].targetState == CrowdTarget::Requesting) PlanPath(_agents[i]);
    OptimizeTopology(dt);
    FindNeighbours();
    // Each step reads what the others worked out in the one before (avoidance weighs the neighbours'
    // desired velocities), so each runs over the whole crowd before the next.
    for (int i : _active) {
        CrowdAgent& ag = _agents[i];
        if (!ag.onSurface) continue;
        RefreshCorners(ag, dt);
        Steer(ag);
    }
    for (int i : _active) {
        CrowdAgent& ag = _agents[i];
        if (ag.onSurface) Avoid(ag);
    }
    for (int i : _active) {
        CrowdAgent& ag = _agents[i];
        if (!ag.onSurface) continue;
        float dv[3];
        dtVsub(dv, ag.nvel, ag.vel);
        const float change = dtVlen(dv);
        const float most = ag.params.maxAcceleration * dt;
        if (change > most) dtVscale(dv, dv, most / change);
        dtVadd(ag.vel, ag.vel, dv);
        if (dtVlen(ag.vel) > 0.0001f) {
            dtVmad(ag.npos, ag.npos, ag.vel, dt);
        } else {
            dtVset(ag.vel, 0, 0, 0);
        }
    }
    ResolveCollisions();
    for (int i : _active) MoveOnSurface(_agents[i]);
}

void Crowd::PlanPath(CrowdAgent& ag) {
    const dtPolyRef start = ag.corridor.getFirstPoly();
    int count = 0;
    const dtStatus status = start ? _query->findPath(start, ag.targetRef, ag.npos, ag.targetPos, &_filter,
                                                     _pathScratch.data(), &count, kCrowdMaxPath)
                                  : DT_FAILURE;
    if (dtStatusFailed(status) || count == 0) {
        ag.targetState = CrowdTarget::Failed;
        ag.corridor.reset(start, ag.npos);
        ag.corridorBehind = false;
        ag.ncorners = 0;
        return;
    }
    // Unreachable: the path ends on the polygon nearest the target, at its point nearest the target.
    float end[3];
    dtVcopy(end, ag.targetPos);
    const bool reachesTarget = _pathScratch[count - 1] == ag.targetRef;
    if (!reachesTarget) _query->closestPointOnPoly(_pathScratch[count - 1], ag.targetPos, end, nullptr);
    ag.corridor.setCorridor(end, _pathScratch.data(), count);
    ag.partial = !reachesTarget || dtStatusDetail(status, DT_PARTIAL_RESULT);
    ag.targetState = CrowdTarget::Valid;
    ag.cornerAge = -1;
    ag.topologyTime = 0;
}

void Crowd::OptimizeTopology(float dt) {
    CrowdAgent* due = nullptr;
    for (int i : _active) {
        CrowdAgent& ag = _agents[i];
        if (!(ag.params.flags & kCrowdOptimizeTopology) || ag.targetState != CrowdTarget::Valid) continue;
        ag.topologyTime += dt;
        if (ag.topologyTime >= kTopologyInterval && (!due || ag.topologyTime > due->topologyTime)) due = &ag;
    }
    // One walker a frame: the search is the costliest thing a walker does after planning.
    if (!due) return;
    CatchUpCorridor(*due);
    due->corridor.optimizePathTopology(_query.get(), &_filter);
    due->topologyTime = 0;
    due->cornerAge = -1;
}

void Crowd::FindNeighbours() {
    // The agents in order along x, which barely changes from frame to frame (an insertion sort is
    // nearly free then); each one then meets only those within the widest search range along x.
    float widest = 0;
    for (size_t k = 0; k < _active.size(); ++k) {
        const int index = _active[k];
        const float x = _agents[index].npos[0];
        size_t j = k;
        while (j > 0 && _agents[_active[j - 1]].npos[0] > x) {
            _active[j] = _active[j - 1];
            --j;
        }
        _active[j] = index;
        _agents[index].nneis = 0;
        widest = std::max(widest, _agents[index].params.collisionQueryRange);
    }
    const auto keep = [](CrowdAgent& ag, int other, float distanceSquared) {
        // The nearest few, nearest first.
        int slot = ag.nneis;
        if (slot == kCrowdMaxNeighbours) {
            if (distanceSquared >= ag.neis[slot - 1].distanceSquared) return;
            --slot;
        } else {
            ++ag.nneis;
        }
        while (slot > 0 && ag.neis[slot - 1].distanceSquared > distanceSquared) {
            ag.neis[slot] = ag.neis[slot - 1];
            --slot;
        }
        ag.neis[slot] = {other, distanceSquared};
    };
    const size_t count = _active.size();
    for (size_t k = 0; k < count; ++k) {
        CrowdAgent& a = _agents[_active[k]];
        const float rangeA = a.params.collisionQueryRange;
        for (size_t m = k + 1; m < count; ++m) {
            CrowdAgent& b = _agents[_active[m]];
            const float dx = b.npos[0] - a.npos[0];
            if (dx > widest) break;
            // On another floor: not in each other's way.
            if (std::abs(b.npos[1] - a.npos[1]) >= (a.params.height + b.params.height) * 0.5f) continue;
            const float dz = b.npos[2] - a.npos[2];
            const float d2 = dx * dx + dz * dz;
            const float rangeB = b.params.collisionQueryRange;
            if (d2 < rangeA * rangeA) keep(a, _active[m], d2);
            if (d2 < rangeB * rangeB) keep(b, _active[k], d2);
        }
    }
}

void Crowd::RefreshCorners(CrowdAgent& ag, float dt) {
    if (ag.targetState != CrowdTarget::Valid) {
        ag.ncorners = 0;
        return;
    }
    const bool periodic = ag.cornerAge < 0 || ag.cornerAge + 1 >= kCornerRefreshFrames || ag.ncorners == 0 ||
                          ag.params.maxSpeed <= 0;
    bool due = periodic;
    if (!due && !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
        // Near the next corner (where it turns, and where the corner is dropped once passed) it
        // finds them every frame, from two frames' walk before. The end stays where it is: the
        // walker brakes for it by its distance from where it stands.
        const float reach = ag.params.maxSpeed * dt * 2.0f + 2.0f * ag.params.radius + 0.1f;
        due = Dist2DSquared(ag.npos, ag.cornerVerts) <= reach * reach;
    }
    if (!due) {
        ++ag.cornerAge;
        return;
    }
    CatchUpCorridor(ag);
    ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, kCrowdMaxCorners,
                                          _query.get(), &_filter);
    ag.cornerAge = 0;
    // Shortcuts are looked for on the regular refreshes: a few frames' pushes bend a corridor little.
    if (periodic && (ag.params.flags & kCrowdOptimizeVisibility) && ag.ncorners > 0) {
        // A straight look past the next corner shortens a corridor that pushes have bent; the corners
        // through the shortened one are found next frame.
        const int before = ag.corridor.getPathCount();
        const dtPolyRef second = before > 1 ? ag.corridor.getPath()[1] : 0;
        const float* toward = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
        ag.corridor.optimizePathVisibility(toward, ag.params.pathOptimizationRange, _query.get(), &_filter);
        const int after = ag.corridor.getPathCount();
        if (after != before || (after > 1 && ag.corridor.getPath()[1] != second)) ag.cornerAge = -1;
    }
}

void Crowd::Steer(CrowdAgent& ag) {
    if (ag.targetState != CrowdTarget::Valid || ag.ncorners == 0) {
        dtVset(ag.dvel, 0, 0, 0);
        ag.desiredSpeed = 0;
        return;
    }
    float dir[3];
    dtVsub(dir, ag.cornerVerts, ag.npos);
    dir[1] = 0;
    if (ag.params.flags & kCrowdAnticipateTurns) {
        // Swing out ahead of a turn: away from the leg after the next corner, by half the way to it.
        const float* next = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
        float toNext[3];
        dtVsub(toNext, next, ag.npos);
        toNext[1] = 0;
        const float toCorner = dtVlen(dir);
        const float nextLength = dtVlen(toNext);
        if (nextLength > 0.001f) dtVscale(toNext, toNext, 1.0f / nextLength);
        dtVmad(dir, dir, toNext, -toCorner * 0.5f);
    }
    const float length = dtVlen(dir);
    // The crowd does not slow an agent for its end: each agent brakes for its own stopping distance.
    ag.desiredSpeed = ag.params.maxSpeed;
    if (length > 1e-4f) {
        dtVscale(ag.dvel, dir, ag.desiredSpeed / length);
    } else {
        dtVset(ag.dvel, 0, 0, 0);
    }

    if (!(ag.params.flags & kCrowdSeparation) || ag.desiredSpeed <= 0) return;
    // Keep a little apart from everyone around, more from the nearest.
    const float range = ag.params.collisionQueryRange;
    if (range <= 0) return;
    const float inverseRange = 1.0f / range;
    float push[3] = {0, 0, 0};
    int pushes = 0;
    for (int n = 0; n < ag.nneis; ++n) {
        const CrowdAgent& other = _agents[ag.neis[n].index];
        const float d2 = Dist2DSquared(ag.npos, other.npos);
        if (d2 < 1e-5f || d2 > range * range) continue;
        const float distance = std::sqrt(d2);
        const float closeness = 1.0f - (distance * inverseRange) * (distance * inverseRange);
        const float weight = ag.params.separationWeight * closeness / distance;
        push[0] += (ag.npos[0] - other.npos[0]) * weight;
        push[2] += (ag.npos[2] - other.npos[2]) * weight;
        ++pushes;
    }
    if (pushes == 0) return;
    dtVmad(ag.dvel, ag.dvel, push, 1.0f / static_cast<float>(pushes));
    const float speed = dtVlen(ag.dvel);
    if (speed > ag.desiredSpeed) dtVscale(ag.dvel, ag.dvel, ag.desiredSpeed / speed);
}

void Crowd::Avoid(CrowdAgent& ag) {
    if (!(ag.params.flags & kCrowdObstacleAvoidance) || ag.desiredSpeed <= 0) {
        dtVcopy(ag.nvel, ag.dvel);
        ag.reuseFrames = 0;
        return;
    }
    if (ag.reuseFrames > 0) {
        // Turned as it last chose to, it still brakes and follows its path meanwhile.
        --ag.reuseFrames;
        const float x = ag.dvel[0], z = ag.dvel[2];
        ag.nvel[0] = (x * ag.avoidCos - z * ag.avoidSin) * ag.avoidShare;
        ag.nvel[1] = 0;
        ag.nvel[2] = (x * ag.avoidSin + z * ag.avoidCos) * ag.avoidShare;
        return;
    }
    // The walls around are needed only here: gathered again once the agent has gone a quarter of the
    // way it looks.
    const float range = ag.params.collisionQueryRange;
    if (!ag.boundaryValid || Dist2DSquared(ag.npos, ag.boundary.getCenter()) > range * range * 0.0625f) {
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, _query.get(), &_filter);
        ag.boundaryValid = true;
    }
    _avoidance->reset();
    for (int n = 0; n < ag.nneis; ++n) {
        const CrowdAgent& other = _agents[ag.neis[n].index];
        _avoidance->addCircle(other.npos, other.params.radius, other.vel, other.dvel);
    }
    for (int s = 0; s < ag.boundary.getSegmentCount(); ++s) {
        const float* segment = ag.boundary.getSegment(s);
        // Only walls it faces; it cannot walk into one from behind.
        if (dtTriArea2D(ag.npos, segment, segment + 3) < 0.0f) continue;
        _avoidance->addSegment(segment, segment + 3);
    }
    _avoidance->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                       &AvoidanceParams(ag.params.avoidanceQuality), nullptr);
    // Kept as a turn of the desired velocity and a share of its speed.
    const float desired = std::sqrt(ag.dvel[0] * ag.dvel[0] + ag.dvel[2] * ag.dvel[2]);
    const float chosen = std::sqrt(ag.nvel[0] * ag.nvel[0] + ag.nvel[2] * ag.nvel[2]);
    if (desired > 1e-4f && chosen > 1e-4f) {
        const float inverse = 1.0f / (desired * chosen);
        ag.avoidCos = (ag.dvel[0] * ag.nvel[0] + ag.dvel[2] * ag.nvel[2]) * inverse;
        ag.avoidSin = (ag.dvel[0] * ag.nvel[2] - ag.dvel[2] * ag.nvel[0]) * inverse;
        ag.avoidShare = chosen / desired;
    } else {
        ag.avoidCos = 1;
        ag.avoidSin = 0;
        ag.avoidShare = desired > 1e-4f ? 0.0f : 1.0f;
    }
    ag.reuseFrames = kWeighEveryFrames - 1;
}

void Crowd::ResolveCollisions() {
    for (int pass = 0; pass < kCollisionPasses; ++pass) {
        bool anyPush = false;
        for (int i : _active) {
            CrowdAgent& ag = _agents[i];
            dtVset(ag.disp, 0, 0, 0);
            if (!ag.onSurface) continue;
            int pushes = 0;
            for (int n = 0; n < ag.nneis; ++n) {
                const int j = ag.neis[n].index;
                const CrowdAgent& other = _agents[j];
                float away[3] = {ag.npos[0] - other.npos[0], 0, ag.npos[2] - other.npos[2]};
                const float d2 = away[0] * away[0] + away[2] * away[2];
                const float reach = ag.params.radius + other.params.radius;
                if (d2 > reach * reach) continue;
                const float distance = std::sqrt(d2);
                float share = 0;
                if (distance < 0.0001f) {
                    // Standing on one another: step sideways from where it was heading, the two in
                    // opposite directions.
                    const float side = i > j ? 1.0f : -1.0f;
                    if (ag.dvel[0] * ag.dvel[0] + ag.dvel[2] * ag.dvel[2] > 1e-8f) {
                        away[0] = -ag.dvel[2] * side;
                        away[2] = ag.dvel[0] * side;
                    } else {
                        away[0] = side;
                    }
                    share = 0.01f;
                } else {
                    share = (reach - distance) * 0.5f * kCollisionResolveFactor / distance;
                }
                dtVmad(ag.disp, ag.disp, away, share);
                ++pushes;
            }
            if (pushes > 0) {
                dtVscale(ag.disp, ag.disp, 1.0f / static_cast<float>(pushes));
                anyPush = true;
            }
        }
        // Nobody overlaps: the passes left would find the same.
        if (!anyPush) break;
        for (int i : _active) dtVadd(_agents[i].npos, _agents[i].npos, _agents[i].disp);
    }
}

void Crowd::MoveOnSurface(CrowdAgent& ag) {
    if (!ag.onSurface) return;
    float height = 0;
    if (OnFlatPolygon(ag.corridor.getFirstPoly(), ag.npos, height)) {
        // Still within the level polygon it stood on: that is where the walk along the surface would
        // end too, with no polygon crossed.
        ag.npos[1] = height;
        ag.corridorBehind = true;
    } else {
        const int before = ag.corridor.getPathCount();
        ag.corridor.movePosition(ag.npos, _query.get(), &_filter);
        ag.corridorBehind = false;
        // Pushed off its path onto polygons it now has to walk back over: the corners may have moved.
        if (ag.corridor.getPathCount() > before) ag.cornerAge = -1;
        dtVcopy(ag.npos, ag.corridor.getPos());
    }
    if (ag.targetState != CrowdTarget::Valid) {
        // Without a path the corridor is just the polygon it stands on.
        if (ag.corridor.getPathCount() > 1) {
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
            ag.corridorBehind = false;
        }
        ag.partial = false;
    }
}

void Crowd::CatchUpCorridor(CrowdAgent& ag) {
    if (!ag.corridorBehind) return;
    ag.corridorBehind = false;
    ag.corridor.movePosition(ag.npos, _query.get(), &_filter);
    dtVcopy(ag.npos, ag.corridor.getPos());
}

bool Crowd::OnFlatPolygon(dtPolyRef ref, const float* position, float& height) const {
    unsigned int salt = 0, tileIndex = 0, polyIndex = 0;
    if (!ref) return false;
    _mesh->decodePolyId(ref, salt, tileIndex, polyIndex);
    if (tileIndex != _flatTile || polyIndex >= _flatHeight.size() || std::isnan(_flatHeight[polyIndex]))
        return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    _mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);  // a polygon of the tile, checked above
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int v = 0; v < poly->vertCount; ++v) dtVcopy(&verts[v * 3], &tile->verts[poly->verts[v] * 3]);
    if (!dtPointInPolygon(position, verts, poly->vertCount)) return false;
    height = _flatHeight[polyIndex];
    return true;
}

}  // namespace platform::navdetail
