/*
 * Matches agents to built surfaces by agent type name and moves them once a frame. Both lists hold
 * plain pointers the system does not own, so surfaces and agents must be removed before they are
 * destroyed. When a surface arrives, gets a new mesh or leaves, agents without one are offered a
 * match again. The frame hook drives Tick, which runs the agents' preparation, the crowds and the
 * agents' follow-up in that order.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshRuntime.h"
#include "platform/navigation/NavMeshSurface.h"

namespace platform {

NavigationSystem::NavigationSystem(Engine& engine) : _engine(engine) {
    _surfaces.reserve(4);
    _agents.reserve(128);
    _hook = engine.AddFrameHook(FramePhase::Animation, [this] { Tick(Time::DeltaTime()); });
}

NavigationSystem::~NavigationSystem() {
    // The hook's lambda holds this object's address, so it must not outlive the system.
    _engine.RemoveFrameHook(_hook);
}

NavMeshSurface* NavigationSystem::SurfaceFor(std::string_view agentTypeName) const {
    for (NavMeshSurface* s : _surfaces)
        if (s->HasNavMesh() && s->agentTypeName == agentTypeName) return s;
    return nullptr;
}

bool NavigationSystem::SamplePosition(std::string_view agentTypeName, Vec3 point, Vec3 halfExtents,
                                      Vec3& nearest) const {
    NavMeshSurface* s = SurfaceFor(agentTypeName);
    return s && s->SamplePosition(point, halfExtents, nearest);
}

bool NavigationSystem::CalculatePath(std::string_view agentTypeName, Vec3 from, Vec3 to,
                                     std::vector<Vec3>& corners) const {
    // Cleared before the lookup, so a missing surface leaves no corners from an earlier path.
    corners.clear();
    NavMeshSurface* s = SurfaceFor(agentTypeName);
    return s && s->CalculatePath(from, to, corners);
}

void NavigationSystem::AddSurface(NavMeshSurface& surface) {
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end())
        _surfaces.push_back(&surface);
    SeatWaitingAgents();
}

void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
    SurfaceUnloading(surface);
    // Must come before the reseating, or SurfaceFor could hand the agents straight back to the
    // leaving surface.
    std::erase(_surfaces, &surface);
    SeatWaitingAgents();  // another surface of the type may take them
}

void NavigationSystem::SurfaceUnloading(NavMeshSurface& surface) {
    for (NavMeshAgent* a : _agents)
        if (a->_surface.Get() == &surface) a->Detach();
}

void NavigationSystem::SurfaceLoaded(NavMeshSurface& surface) {
    SeatWaitingAgents();
}

void NavigationSystem::SeatWaitingAgents() {
    for (NavMeshAgent* a : _agents) {
        if (a->_surface) continue;
        if (NavMeshSurface* s = SurfaceFor(a->AgentTypeName())) a->Attach(*s);
    }
}

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    if (std::find(_agents.begin(), _agents.end(), &agent) != _agents.end()) return;
    _agents.push_back(&agent);
    if (NavMeshSurface* s = SurfaceFor(agent.AgentTypeName())) agent.Attach(*s);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    // Read before Detach, while the agent still shows whether it holds a place.
    const bool leftACrowd = agent.IsOnNavMesh();
    agent.Detach();
    std::erase(_agents, &agent);
    if (leftACrowd) SeatWaitingAgents();  // one waiting for room in a full crowd may step on
}

void NavigationSystem::Tick(float dt) {
    if (dt <= 0) return;  // paused game time: nobody walks
    // Each pass finishes before the next starts, so no crowd advances while some agents are still
    // unprepared. The callbacks must not add or remove agents, which could invalidate the running
    // loop.
    for (NavMeshAgent* a : _agents) a->BeforeCrowdUpdate(dt);
    for (NavMeshSurface* s : _surfaces) {
        navdetail::NavMeshRuntime* rt = s->Runtime();
        if (rt && rt->crowd) rt->crowd->Update(dt);
    }
    for (NavMeshAgent* a : _agents) a->AfterCrowdUpdate(dt);
}

}  // namespace platform
