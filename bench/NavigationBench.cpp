// Navigation on a station-sized floor: 60 x 60 units with counters, tables and walls, the surface the
// policemen, workers and prisoners walk on. How long the surface takes to build at scene load, and
// one frame of a crowd of 60 agents walking to destinations and picking new ones as they arrive.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"

namespace {

using namespace platform;

void AddBox(Vec3 position, Vec3 size, NavMeshArea area, float yaw = 0) {
    SceneObject& o = SceneObject::Create("box");
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles({0, yaw, 0});
    auto& m = o.AddComponent<NavMeshModifier>();
    m.size = size;
    m.area = area;
}

// The floor, an outer wall with a door gap, a counter, rows of exchange tables and a jail block.
void BuildStation() {
    AddBox({0, -0.5f, 0}, {60, 1, 60}, NavMeshArea::Walkable);
    AddBox({-16, 1, 20}, {28, 2, 0.5f}, NavMeshArea::NotWalkable);
    AddBox({16, 1, 20}, {28, 2, 0.5f}, NavMeshArea::NotWalkable);
    AddBox({0, 0.6f, 8}, {14, 1.2f, 1.2f}, NavMeshArea::NotWalkable);  // counter
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            AddBox({-20.0f + column * 10.0f, 0.5f, -6.0f - row * 7.0f}, {3, 1, 1.5f},
                   NavMeshArea::NotWalkable, column % 2 ? 0.0f : 30.0f);
    AddBox({22, 1.5f, 2}, {8, 3, 8}, NavMeshArea::NotWalkable);  // jail
    AddBox({-24, 0.5f, 4}, {1.5f, 1, 1.5f}, NavMeshArea::NotWalkable);
}

void BM_SurfaceBuild(benchmark::State& state) {
    Engine engine;
    engine.AddSystem<NavigationSystem>();
    BuildStation();
    SceneObject& o = SceneObject::Create("surface");
    auto& surface = o.AddComponent<NavMeshSurface>();
    surface.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) surface.BuildNavMesh();
    state.counters["polygons"] = surface.PolygonCount();
    state.counters["build_ms"] = surface.LastBuildMilliseconds();
}
BENCHMARK(BM_SurfaceBuild)->Arg(20)->Arg(25)->Arg(30)->Unit(benchmark::kMillisecond);

// Gives each agent that has arrived a new destination, as the game's controllers do.
class Dispatcher : public Behaviour {
public:
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> places;
    size_t next = 0;
    int trips = 0;
    void Update() override {
        for (NavMeshAgent* a : agents) {
            if (a->PathPending() || a->RemainingDistance() > a->StoppingDistance() + 0.05f) continue;
            a->SetDestination(places[next++ % places.size()]);
            ++trips;
        }
    }
};

// `wideRadius` above 0: the first agent is set that wide by code (data may not ask for it).
void RunCrowd(benchmark::State& state, float wideRadius) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.AddSystem<NavigationSystem>();
    BuildStation();
    SceneObject& o = SceneObject::Create("surface");
    auto& surface = o.AddComponent<NavMeshSurface>();
    Random::InitState(7);
    auto& dispatcher = SceneObject::Create("dispatcher").AddComponent<Dispatcher>();
    for (int i = 0; i < 256; ++i) {
        Vec3 p{Random::Range(-28.0f, 28.0f), 0, Random::Range(-28.0f, 28.0f)};
        Vec3 onMesh;
        if (surface.SamplePosition(p, onMesh)) dispatcher.places.push_back(onMesh);
    }
    for (int i = 0; i < count; ++i) {
        SceneObject& a = SceneObject::Create("agent");
        a.GetTransform().SetPosition(dispatcher.places[(i * 37) % dispatcher.places.size()]);
        auto& agent = a.AddComponent<NavMeshAgent>();
        agent.SetStoppingDistance(0.3f);
        dispatcher.agents.push_back(&agent);
    }
    if (wideRadius > 0) dispatcher.agents.front()->SetRadius(wideRadius);
    engine.StepFrames(120);  // everyone under way
    // Trips begun per agent over one minute of walking (60 frames a second), the same minute however
    // many frames the timing takes: a crowd that got cheaper by walking worse would show here.
    const int tripsBefore = dispatcher.trips;
    engine.StepFrames(3600);
    const double tripsPerAgentMinute = static_cast<double>(dispatcher.trips - tripsBefore) / count;
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["trips"] = dispatcher.trips;
    state.counters["trips_per_agent_minute"] = tripsPerAgentMinute;
    state.counters["build_ms"] = surface.LastBuildMilliseconds();
}

void BM_CrowdUpdate(benchmark::State& state) {
    RunCrowd(state, 0);
}
BENCHMARK(BM_CrowdUpdate)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same crowd with one agent a kilometre wide: the crowd narrows it to the widest agent it was
// made for, so the frame costs about what it does without it.
void BM_CrowdUpdateWithAWideAgent(benchmark::State& state) {
    RunCrowd(state, 1000);
}
BENCHMARK(BM_CrowdUpdateWithAWideAgent)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
