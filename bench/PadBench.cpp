// The cost of a purchase pad in steady payment: one collector taking notes from 10 sources at once,
// per frame (the notes' flights included). Heap allocations per frame are counted as well.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "game/GameTypes.h"
#include "game/foundation/GameSystems.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "platform/core/Engine.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

void BM_PadPayment(benchmark::State& state) {
    constexpr int kSources = 10;
    RegisterGameTypes(platform::TypeRegistry::Instance());
    platform::AssetDatabase::Instance().Clear();
    platform::Engine engine;
    InstallGameSystems(engine);
    auto& money = platform::AssetDatabase::Instance().Add<Resource>("Money");

    platform::SceneObject& templ = platform::SceneObject::Create("MoneyNote");
    templ.SetActive(false);
    auto& note = templ.AddComponent<Demo_MoneyObject>();
    platform::SceneObject& poolObject = platform::SceneObject::Create("MoneyPool");
    poolObject.SetActive(false);
    auto& pool = poolObject.AddComponent<Demo_MoneyObjectPool>();
    pool.SetTemplate(&note);
    poolObject.SetActive(true);

    auto& pad = platform::SceneObject::Create("Pad").AddComponent<Demo_MoneyCollector>();
    pad.SetNeededValue(2000000000);  // never paid in full: the payment goes on for the whole run
    pad.SetFlight(0.5f);
    money.SetAmount(2000000000);
    engine.StepFrames(1);
    for (int i = 0; i < kSources; ++i) {
        auto& source = platform::SceneObject::Create("Officer").AddComponent<Demo_MoneySource>();
        source.SetResource(&money);
        pad.BeginCollecting(&source);
    }
    // Warm: the pool, the tween pools and the notes in flight reach their steady numbers.
    engine.StepSeconds(3);

    const bench::AllocationScope allocations;
    for (auto _ : state) engine.Step();
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / state.iterations();
    state.counters["paid"] = pad.CurrentValue();
    platform::AssetDatabase::Instance().Clear();
}
BENCHMARK(BM_PadPayment);

}  // namespace
