#pragma once
// A navigation surface: the walkable ground of the loaded scenes for one agent type, built from the
// NavMeshModifier boxes that feed it (ground minus obstacles, shrunk by the agent's radius), with the
// crowd that moves the agents of that type over it. Built when its scene loads (`buildOnStart`), or
// on demand by `BuildNavMesh()`; a rebuild keeps the agents on it, with their destinations.
//
// The agent's size and what ground it takes come from the agent type in the navigation settings;
// a value set here (zero or more) overrides the type's for this surface.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavigationSettings.h"

namespace platform {

template <class T>
class TypeBuilder;

namespace navdetail {
struct NavMeshRuntime;
}

class NavMeshSurface : public Behaviour {
public:
    // Before ordinary components, so agents made in the same scene load find the surface built.
    static constexpr int kPriority = -150;
    int StartupPriority() const override { return kPriority; }

    std::string agentTypeName = "Humanoid";
    // Negative: the agent type's value.
    float agentRadius = -1;
    float agentHeight = -1;
    float maxSlope = -1;
    float maxClimb = -1;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    bool buildOnStart = true;
    // How many agents its crowd holds at once (1 to kMaxAgentsLimit; the crowd reserves them all).
    int maxAgents = 128;
    static constexpr int kMaxAgentsLimit = 1024;
    // Half the size of the box around a point in which destinations, warps and new agents look for
    // the nearest place on the surface.
    Vec3 searchExtent{2, 2, 2};

    // Gathers the modifiers of the loaded scenes and builds. On failure the surface is empty (its
    // agents stand still) and the reason is logged.
    void BuildNavMesh();
    bool HasNavMesh() const;
    int PolygonCount() const;
    // How many agents its crowd holds (0 without a mesh), and how many stand on it now. Agents beyond
    // the capacity wait off the crowd (said once) and step on as others leave.
    int AgentCapacity() const;
    int AgentCount() const;
    bool HasRoomForAgent() const { return AgentCount() < AgentCapacity(); }
    double LastBuildMilliseconds() const { return _lastBuildMilliseconds; }
    // The agent type values the surface was last built with (overrides applied).
    const NavMeshAgentType& BuiltAgentType() const { return _built; }

    // The nearest point of the surface within `halfExtents` of `point`; false when there is none.
    bool SamplePosition(Vec3 point, Vec3 halfExtents, Vec3& nearest) const;
    bool SamplePosition(Vec3 point, Vec3& nearest) const {
        return SamplePosition(point, searchExtent, nearest);
    }

    // A walk from `from` to `to` over the surface as the corners to head for in turn, the start left out
    // and the end included (the nearest place on the surface to `to`). Both ends look for the surface within
    // `searchExtent`. False, with `corners` empty, when either end is off the surface or no walk
    // joins them. Allocates nothing once `corners` has room for the walk.
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    NavMeshSurface();
    ~NavMeshSurface() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<NavMeshSurface>& t);

    // For the module's agents and system.
    navdetail::NavMeshRuntime* Runtime() const { return _runtime.get(); }

private:
    std::unique_ptr<navdetail::NavMeshRuntime> _runtime;
    NavMeshAgentType _built;
    double _lastBuildMilliseconds = 0;
};

}  // namespace platform
