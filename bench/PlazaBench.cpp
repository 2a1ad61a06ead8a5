// The plaza demonstration scene frame by frame: the officer's scripted walk, the pile, the door, the
// pad's payment and the customers' queue, with the save system saving as it goes. The scene is loaded
// through a real game session in a scratch data directory, warmed up for the argument's seconds of
// game time, then a fixed 30 s of frames are measured: after 5 s the pad, the door and the queue are
// all still to come; after 20 s everything has happened and the scene idles. Heap allocations per
// frame (every thread's, the save writer's included) are reported beside the time.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ScratchGame.h"
#include "game/economy/Resource.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

constexpr int kMeasuredFrames = 60 * 30;

void BM_PlazaFrame(benchmark::State& state) {
    bench::ScratchGame game("plaza", "scenes/PlazaDemo.json");
    if (!game.Session()) {
        state.SkipWithError("the plaza scene did not load");
        return;
    }
    platform::Engine& engine = game.Session()->Engine();
    engine.StepSeconds(static_cast<double>(state.range(0)));

    long frames = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        engine.Step();
        ++frames;
    }
    const double allocated = static_cast<double>(allocations.Count());
    state.counters["allocs/frame"] = frames ? allocated / static_cast<double>(frames) : 0;
    state.counters["allocs"] = allocated;
    if (auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money"))
        state.counters["money"] = money->Amount();
}
BENCHMARK(BM_PlazaFrame)->Arg(5)->Arg(20)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
