// Engine core: the per-frame cost of calling Update hooks and of resuming waiting routines.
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

}  // namespace
