// Engine core: the per-frame cost of calling Update hooks and of resuming waiting routines, and what
// building, re-parenting and removing many objects costs per object.
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

using namespace platform;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

class Host : public Behaviour {};

// One frame with N behaviours on N objects; reported per behaviour.
void BM_UpdateDispatch(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) SceneObject::Create("spinner").AddComponent<Spinner>();
    engine.Step();  // starts
    for (auto _ : state) engine.Step();
    // Seconds per behaviour per frame, shown by the library in its time unit.
    state.counters["per_behaviour"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

Routine Waiter(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

// N routines that wait a frame and resume, every frame.
void BM_Routines(benchmark::State& state) {
    Engine engine;
    auto& host = SceneObject::Create("host").AddComponent<Host>();
    const int count = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < count; ++i) host.StartRoutine(Waiter(ticks));
    engine.Step();
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Routines)->Arg(100000)->Unit(benchmark::kMillisecond);

// A saved pile of N notes comes back the way the game restores it: every note is made first (a root
// of the scene, as a copy of a template is), then all are laid onto the pile in order, later handed
// bottom first to another pile, and finally destroyed one by one at the end of a frame. The time per
// object (items_per_second) must stay flat as N grows: any step that searches or shifts the scene's
// roots or a parent's children shows up here as a rate falling with N.
void BM_CreateAndParentObjects(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<SceneObject*> notes;
    notes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < 10; ++i) SceneObject::Create("scenery");  // a scene is never only the pile
    for (auto _ : state) {
        SceneObject& pile = SceneObject::Create("pile");
        SceneObject& other = SceneObject::Create("other pile");
        notes.clear();
        for (int i = 0; i < count; ++i) notes.push_back(&SceneObject::Create("note"));
        for (SceneObject* n : notes) n->GetTransform().SetParent(&pile.GetTransform(), false);
        for (SceneObject* n : notes) n->GetTransform().SetParent(&other.GetTransform(), false);
        for (SceneObject* n : notes) Engine::Destroy(*n);
        Engine::Destroy(pile);
        Engine::Destroy(other);
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateAndParentObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
