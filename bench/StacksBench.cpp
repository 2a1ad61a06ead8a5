// The cost of the global pools in steady play: money notes are taken and given back all the time
// (piles filled, picked up, paid out), so a get and a release must stay cheap once the pool is warm.
#include <vector>

#include <benchmark/benchmark.h>

#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/StacksTypes.h"
#include "platform/core/Engine.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/runtime/EngineSystems.h"

namespace {

// 100,000 gets and releases, in handfuls the size of a pile of notes.
void BM_PoolGetRelease(benchmark::State& state) {
    constexpr int kPile = 20;
    constexpr int kRounds = 100000 / kPile;
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(registry);
    RegisterStacksTypes(registry);
    platform::Engine engine;
    platform::InstallEngineSystems(engine);
    platform::SceneObject& templ = platform::SceneObject::Create("MoneyNote");
    templ.SetActive(false);
    auto& note = templ.AddComponent<Demo_MoneyObject>();
    auto& pool = platform::SceneObject::Create("MoneyPool").AddComponent<Demo_MoneyObjectPool>();
    pool.SetTemplate(&note);

    std::vector<Demo_MoneyObject*> pile;
    pile.reserve(kPile);
    for (int i = 0; i < kPile; ++i) pile.push_back(pool.GetObject());  // warm: the pool creates them once
    for (Demo_MoneyObject* n : pile) n->ReturnToPool();

    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            pile.clear();
            for (int i = 0; i < kPile; ++i) pile.push_back(pool.GetObject());
            for (Demo_MoneyObject* n : pile) n->ReturnToPool();
        }
        benchmark::DoNotOptimize(pile.data());
    }
    state.SetItemsProcessed(state.iterations() * kRounds * kPile);
    state.counters["created"] = pool.InnerPool()->CountAll();
}
BENCHMARK(BM_PoolGetRelease)->Unit(benchmark::kMillisecond);

}  // namespace
