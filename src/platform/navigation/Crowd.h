#pragma once
// Internal to the navigation module: the crowd that walks one surface's agents, built from Detour's
// path corridor, local boundary and obstacle avoidance. Each frame it plans the paths asked for,
// finds every agent's neighbours, steers each along its path (keeping apart, and sampling velocities
// around the others only when someone is in its way), moves it, pushes apart those who overlap and
// keeps them on the surface.
//
// It is made for our surfaces: they never change under a crowd (a rebuild makes a new crowd and
// puts the agents back on it), so nothing is re-validated frame by frame, and they have no off-mesh
// links. Work that a steady walker does not need every frame is done less often: the corners ahead
// are found afresh every few frames unless a corner is near, an agent with someone in its way weighs
// its steps on one frame in a few, the walls around it are gathered only when it weighs them, and an
// agent that stays within one level polygon skips the walk along the surface.
#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <memory>
#include <vector>

namespace platform::navdetail {

// The longest corridor (in polygons) an agent keeps.
inline constexpr int kCrowdMaxPath = 256;
inline constexpr int kCrowdMaxNeighbours = 6;
inline constexpr int kCrowdMaxCorners = 4;
inline constexpr int kCrowdAvoidanceQualities = 4;

enum CrowdFlags : unsigned char {
    kCrowdAnticipateTurns = 1,
    kCrowdObstacleAvoidance = 2,
    kCrowdSeparation = 4,
    kCrowdOptimizeVisibility = 8,
    kCrowdOptimizeTopology = 16,
};

enum class CrowdTarget : unsigned char { None, Requesting, Valid, Failed };

struct CrowdAgentParams {
    float radius = 0;
    float height = 0;
    float maxAcceleration = 0;
    float maxSpeed = 0;
    float collisionQueryRange = 0;
    float pathOptimizationRange = 0;
    float separationWeight = 0;
    unsigned char flags = 0;
    unsigned char avoidanceQuality = 0;  // 0 to kCrowdAvoidanceQualities - 1
};

struct CrowdNeighbour {
    int index;
    float distanceSquared;
};

struct CrowdAgent {
    bool active = false;
    bool onSurface = false;  // placed on a polygon; an agent placed nowhere stands
    CrowdAgentParams params;
    dtPathCorridor corridor;
    // The corridor's own position lags behind while the agent walks within one flat polygon (its
    // polygons are still right); it is brought up to date before anything reads it.
    bool corridorBehind = false;
    dtLocalBoundary boundary;
    bool boundaryValid = false;
    float npos[3] = {0, 0, 0};
    float vel[3] = {0, 0, 0};
    float dvel[3] = {0, 0, 0};
    float nvel[3] = {0, 0, 0};
    float disp[3] = {0, 0, 0};
    float desiredSpeed = 0;

    CrowdNeighbour neis[kCrowdMaxNeighbours];
    int nneis = 0;

    float cornerVerts[kCrowdMaxCorners * 3];
    unsigned char cornerFlags[kCrowdMaxCorners];
    dtPolyRef cornerPolys[kCrowdMaxCorners];
    int ncorners = 0;
    int cornerAge = 0;  // frames since the corners were found; negative: find them next frame

    CrowdTarget targetState = CrowdTarget::None;
    dtPolyRef targetRef = 0;
    float targetPos[3] = {0, 0, 0};
    bool partial = false;  // the path ends short of an unreachable target
    float topologyTime = 0;
    // The last weighed step, as a turn (cosine, sine) and a share of the desired velocity: on the
    // frames after weighing the agent takes the same turn of its new desired velocity.
    int reuseFrames = 0;  // frames left on which it does so
    float avoidCos = 1, avoidSin = 0, avoidShare = 1;
};

class Crowd {
public:
    // Room for `capacity` agents no wider than `maxRadius`, on `mesh` (which outlives the crowd).
    bool Init(int capacity, float maxRadius, const dtNavMesh* mesh);
    void SetAvoidanceParams(int quality, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams& AvoidanceParams(int quality) const;

    // -1 when the crowd is full. An agent placed off the surface is added but stands.
    int AddAgent(const float* position, const CrowdAgentParams& params);
    void RemoveAgent(int index);
    CrowdAgent* Agent(int index);
    const CrowdAgent* Agent(int index) const;

    // The path is planned at the next update.
    bool RequestMoveTarget(int index, dtPolyRef ref, const float* position);
    void ResetMoveTarget(int index);

    void Update(float dt);

private:
    void PlanPath(CrowdAgent& ag);
    void OptimizeTopology(float dt);
    void FindNeighbours();
    void RefreshCorners(CrowdAgent& ag, float dt);
    void Steer(CrowdAgent& ag);
    void Avoid(CrowdAgent& ag);
    void ResolveCollisions();
    void MoveOnSurface(CrowdAgent& ag);
    void CatchUpCorridor(CrowdAgent& ag);
    bool OnFlatPolygon(dtPolyRef ref, const float* position, float& height) const;

    std::unique_ptr<CrowdAgent[]> _agents;
    int _capacity = 0;
    std::vector<int> _active;  // indices of the active agents, kept sorted by x for the neighbour sweep
    const dtNavMesh* _mesh = nullptr;
    // By polygon of the first tile: the height of a polygon that is level throughout, NaN otherwise.
    std::vector<float> _flatHeight;
    unsigned int _flatTile = 0;
    float _placementExtent[3] = {0, 0, 0};
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> _query{nullptr, dtFreeNavMeshQuery};
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> _avoidance{
        nullptr, dtFreeObstacleAvoidanceQuery};
    dtObstacleAvoidanceParams _avoidanceParams[kCrowdAvoidanceQualities];
    dtQueryFilter _filter;
    std::vector<dtPolyRef> _pathScratch;
};

}  // namespace platform::navdetail
