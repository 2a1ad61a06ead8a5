// Builds one surface's navigation mesh from boxes: Recast voxelizes them, finds the open space an
// agent of the surface's size fits in and turns it into convex polygons; Detour makes the mesh the
// queries and the crowd run on. One tile covers the whole surface: a station-sized floor builds in a
// few milliseconds, and a single tile keeps the queries simple.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/navigation/NavMeshRuntime.h"

namespace platform::navdetail {

namespace {

// The six faces of a box by corner index (bit 0 +x, bit 1 +y, bit 2 +z), each as two triangles.
constexpr int kFaces[6][4] = {
    {0, 2, 6, 4},  // -x
    {1, 3, 7, 5},  // +x
    {0, 1, 5, 4},  // -y
    {2, 3, 7, 6},  // +y
    {0, 1, 3, 2},  // -z
    {4, 5, 7, 6},  // +z
};

struct Freer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// Appends the 12 triangles of a box, each wound so that its normal points out of the box: Recast
// takes a triangle as ground only when its normal points up. Deciding by the box's own centre keeps
// that true under any rotation, and under mirroring scales that would flip a fixed winding.
void AppendBox(const BuildBox& box, std::vector<float>& verts) {
    Vec3 middle{0};
    for (const Vec3& c : box.corners) middle += c;
    middle /= 8.0f;
    for (const auto& face : kFaces) {
        const Vec3 faceMiddle =
            (box.corners[face[0]] + box.corners[face[1]] + box.corners[face[2]] + box.corners[face[3]]) *
            0.25f;
        const Vec3 outward = faceMiddle - middle;
        for (const auto& tri :
             {std::array<int, 3>{face[0], face[1], face[2]}, std::array<int, 3>{face[0], face[2], face[3]}}) {
            Vec3 a = box.corners[tri[0]], b = box.corners[tri[1]], c = box.corners[tri[2]];
            // Recast's normal is (b - a) x (c - a).
            if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
            for (const Vec3& v : {a, b, c}) verts.insert(verts.end(), {v.x, v.y, v.z});
        }
    }
}

// The convex outline of a box seen from above (its corners projected on the ground plane), for
// marking what lies inside it.
std::vector<float> FootprintHull(const BuildBox& box, float& ymin, float& ymax) {
    std::array<glm::vec2, 8> p;
    ymin = std::numeric_limits<float>::max();
    ymax = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 8; ++i) {
        p[i] = {box.corners[i].x, box.corners[i].z};
        ymin = std::min(ymin, box.corners[i].y);
        ymax = std::max(ymax, box.corners[i].y);
    }
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain; the order (clockwise or not) does not matter to the point-in-polygon test.
    std::vector<glm::vec2> hull(16);
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    std::vector<float> out;
    for (int i = 0; i < k - 1; ++i) out.insert(out.end(), {hull[i].x, 0.0f, hull[i].y});
    return out;
}

}  // namespace

bool BuildNavMesh(const BuildConfig& config, const std::vector<BuildBox>& boxes, NavMeshRuntime& out,
                  std::string& error) {
    out = {};
    if (!(config.cellSize > 0) || !(config.cellHeight > 0) || !(config.agentHeight > 0) ||
        config.agentRadius < 0) {
        error = "cell size, cell height and agent height must be above zero, the radius not below";
        return false;
    }
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::lowest()};
    bool anyWalkable = false;
    for (const BuildBox& box : boxes) {
        const size_t first = verts.size() / 9;
        AppendBox(box, verts);
        areas.resize(verts.size() / 9, RC_NULL_AREA);
        if (box.walkable) {
            anyWalkable = true;
            const float minNormalY = std::cos(config.maxSlope * kDeg2Rad);
            for (size_t t = first; t < areas.size(); ++t) {
                const Vec3 a = ToVec3(&verts[t * 9]), b = ToVec3(&verts[t * 9 + 3]),
                           c = ToVec3(&verts[t * 9 + 6]);
                const Vec3 n = glm::cross(b - a, c - a);
                const float len = glm::length(n);
                if (len > 0 && n.y / len > minNormalY) areas[t] = RC_WALKABLE_AREA;
            }
        }
        for (const Vec3& c : box.corners) {
            for (int i = 0; i < 3; ++i) {
                bmin[i] = std::min(bmin[i], c[i]);
                bmax[i] = std::max(bmax[i], c[i]);
            }
        }
    }
    if (!anyWalkable) {
        error = "nothing is marked walkable";
        return false;
    }
    bmax[1] += config.agentHeight;  // room above the highest top
    // Recast rounds a top up to the next cell boundary, and the float noise of (top - bottom) / cell
    // height pushes a top that sits on a boundary into the cell above. Starting the grid a hair above
    // a boundary keeps tops at whole multiples of the cell height (floors at 0, steps of 0.5) exact.
    bmin[1] = (std::floor(bmin[1] / config.cellHeight) - 1.0f + 0.01f) * config.cellHeight;

    rcContext ctx(false);
    const float cs = config.cellSize, ch = config.cellHeight;
    const int walkableHeight = static_cast<int>(std::ceil(config.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(config.maxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(config.agentRadius / cs));
    int width = 0, height = 0;
    rcCalcGridSize(bmin, bmax, cs, &width, &height);
    if (static_cast<long>(width) * height > 4096L * 4096L) {
        error = "the surface is too large for its cell size";
        return false;
    }

    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, cs, ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              walkableClimb)) {
        error = "voxelizing the geometry failed";
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    Owned<rcCompactHeightfield> open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *open)) {
        error = "building the open space failed";
        return false;
    }
    solid.reset();
    // Obstacles take everything inside their box, even ground that reaches into it from below (a
    // low no-go block would otherwise pass as a step); the erosion then keeps agents a radius away.
    for (const BuildBox& box : boxes) {
        if (box.walkable) continue;
        float ymin = 0, ymax = 0;
        std::vector<float> hull = FootprintHull(box, ymin, ymax);
        if (hull.size() >= 9)
            rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), ymin, ymax,
                                 RC_NULL_AREA, *open);
    }
    if (!rcErodeWalkableArea(&ctx, walkableRadius, *open) || !rcBuildDistanceField(&ctx, *open) ||
        !rcBuildRegions(&ctx, *open, 0, 8 * 8, 20 * 20)) {
        error = "partitioning the walkable area failed";
        return false;
    }
    Owned<rcContourSet> contours(rcAllocContourSet());
    const int maxEdgeLen = static_cast<int>(12.0f / cs);
    if (!contours || !rcBuildContours(&ctx, *open, 1.3f, maxEdgeLen, *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
        error = "tracing the outlines failed";
        return false;
    }
    Owned<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *polys)) {
        error = "building polygons failed";
        return false;
    }
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, cs * 6.0f, ch, *detail)) {
        error = "building the height detail failed";
        return false;
    }
    if (polys->npolys == 0) {
        error = "no walkable area is left (too small for the agent, or covered by obstacles)";
        return false;
    }
    if (polys->nverts >= 0xffff) {
        error = "the surface has too many vertices for one tile";
        return false;
    }
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = config.agentRadius;
    params.walkableClimb = config.maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "making the Detour mesh data failed";
        return false;
    }
    out.mesh.reset(dtAllocNavMesh());
    if (!out.mesh || dtStatusFailed(out.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once its tile is in
        out.mesh.reset();
        error = "initialising the Detour mesh failed";
        return false;
    }
    out.query.reset(dtAllocNavMeshQuery());
    if (!out.query || dtStatusFailed(out.query->init(out.mesh.get(), 2048))) {
        out = {};
        error = "initialising the mesh query failed";
        return false;
    }
    out.polygonCount = polys->npolys;
    return true;
}

}  // namespace platform::navdetail
