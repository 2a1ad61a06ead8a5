#pragma once
// The engine's navigation: which surfaces are built for which agent type, which agents walk on them,
// and the frame step in which the crowds move (the animation phase, after routines, before the
// animators read the agents' speeds). Surfaces and agents register themselves while enabled; an agent
// whose surface is not there yet waits for it and steps onto it when it is built.
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;
class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem final : public EngineSystemOf<NavigationSystem> {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The first enabled, built surface for that agent type; null when there is none.
    NavMeshSurface* SurfaceFor(std::string_view agentTypeName) const;
    // The nearest point of that agent type's surface within `halfExtents` of `point`.
    bool SamplePosition(std::string_view agentTypeName, Vec3 point, Vec3 halfExtents, Vec3& nearest) const;

    // A walk over that agent type's surface (NavMeshSurface::CalculatePath); false without a surface.
    bool CalculatePath(std::string_view agentTypeName, Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    size_t AgentCount() const { return _agents.size(); }

    // One frame: every crowd advances by the frame time and the agents move their objects.
    void Tick(float dt);

    // ---- For surfaces and agents ---------------------------------------------------------------
    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    // A surface's mesh is about to be replaced (or dropped): its agents step off, keeping their trips.
    void SurfaceUnloading(NavMeshSurface& surface);
    // A surface has a new mesh: waiting agents of its type step on.
    void SurfaceLoaded(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

private:
    void SeatWaitingAgents();

    Engine& _engine;
    int _hook = 0;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
};

}  // namespace platform
