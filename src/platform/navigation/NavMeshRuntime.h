#pragma once
// Internal to the navigation module: the Detour side of one built surface — the navigation mesh, a
// query object for our own look-ups, and the crowd that moves its agents. Only the module's .cpp
// files include this, so Recast and Detour never reach the rest of the engine or the game.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/navigation/Crowd.h"

namespace platform::navdetail {

// Every walkable polygon carries this flag; the default filter includes it.
inline constexpr unsigned short kWalkFlag = 1;
// Longest path (in polygons) and straight path (in corners) our own queries look at.
inline constexpr int kMaxPathPolys = 256;
inline constexpr int kMaxStraightPath = 64;

struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// One closed box to rasterize: its world corners (NavMeshModifier::WorldCorners order).
struct BuildBox {
    Vec3 corners[8];
    bool walkable;
};

struct BuildConfig {
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;
    float maxClimb = 0.4f;
};

struct NavMeshRuntime {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, MeshDeleter> query;
    std::unique_ptr<Crowd> crowd;
    dtQueryFilter filter;
    int polygonCount = 0;
    // What the crowd was made for: how many agents, and the widest one (agents are narrowed to it,
    // which bounds the crowd's neighbour search however wide one is set).
    int capacity = 0;
    float crowdRadius = 0;
    int agentCount = 0;
    bool reportedFull = false;  // "holds no more agents" is said once per build
    // Scratch for straight-path queries, so asking for a remaining distance allocates nothing.
    float straight[kMaxStraightPath * 3];
    unsigned char straightFlags[kMaxStraightPath];
    dtPolyRef straightRefs[kMaxStraightPath];
};

// Rasterizes the boxes and builds the polygon mesh, the Detour mesh and its query. Returns false and
// says why in `error` when nothing walkable came out or a step failed.
bool BuildNavMesh(const BuildConfig& config, const std::vector<BuildBox>& boxes, NavMeshRuntime& out,
                  std::string& error);

inline const float* Ptr(const Vec3& v) {
    return &v.x;
}
inline Vec3 ToVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace platform::navdetail
