// The stacks demonstration scene played headless, per frame: the pile hands its notes one by one to the
// carrier's column, each landing pulses the column and floats a text. Whenever the column holds every
// note, they are all handed back to the pile (flying there), so the scene's own transfer never runs
// dry. Heap allocations per frame are counted as well; the first full round trip is the warm-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "game/GameTypes.h"
#include "game/foundation/GameSystems.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "platform/core/Engine.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"

namespace {

template <class T>
T* On(platform::Engine& engine, const char* object) {
    platform::SceneObject* o = engine.FindObject(object);
    return o ? o->GetComponent<T>() : nullptr;
}

void BM_StacksDemoScene(benchmark::State& state) {
    RegisterGameTypes(platform::TypeRegistry::Instance());
    platform::AssetDatabase::Instance().Clear();
    platform::Engine engine;
    InstallGameSystems(engine);
    platform::Project project;
    std::vector<platform::DataError> errors;
    if (!project.Load(SS_ASSETS_DIR, errors) ||
        !platform::Project::LoadSceneFile(engine, "scenes/StacksDemo.json", errors)) {
        state.SkipWithError(errors.empty() ? "the scene did not load" : errors.front().ToString().c_str());
        return;
    }
    engine.StepFrames(1);
    auto* pile = On<MoneyStack>(engine, "Pile");
    auto* column = On<MoneySingleColumnStack>(engine, "Carrier");
    if (!pile || !column) {
        state.SkipWithError("the scene has no pile or no column");
        return;
    }
    const int notes = pile->ObjectCount() + column->ObjectCount();  // the first one left at once
    int roundTrips = 0;
    // One frame; the notes go back (one at a time, from the top) once the column has them all.
    auto frame = [&] {
        if (pile->ObjectCount() == 0 && column->ObjectCount() == notes) {
            while (Demo_MoneyObject* note = column->GetObject()) pile->ReceiveObject(note);
            ++roundTrips;
        }
        engine.Step();
    };
    // Warm: one whole transfer, its texts and pulses, and the first hand-back.
    while (roundTrips < 2) frame();

    const bench::AllocationScope allocations;
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / state.iterations();
    state.counters["round trips"] = roundTrips;
    platform::AssetDatabase::Instance().Clear();
}
BENCHMARK(BM_StacksDemoScene)->Unit(benchmark::kMicrosecond);

}  // namespace
