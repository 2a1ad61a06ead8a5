// The cost of the global pools in steady play: money notes are taken and given back all the time
// (piles filled, picked up, paid out), so a get and a release must stay cheap once the pool is warm.
#include <vector>

#include <benchmark/benchmark.h>

#include "game/foundation/GameSystems.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/StacksTypes.h"
#include "platform/core/Engine.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/render/PresentationTypes.h"

namespace {

// 100,000 gets and releases, in handfuls the size of a pile of notes.
void BM_PoolGetRelease(benchmark::State& state) {
    constexpr int kPile = 20;
    constexpr int kRounds = 100000 / kPile;
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(registry);
    RegisterStacksTypes(registry);
    platform::Engine engine;
    InstallGameSystems(engine);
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

// The pool with room for a saved pile of any size: `_maxSize` is set before its creation hook reads it.
class PileSizedMoneyPool final : public GlobalObjectPool<Demo_MoneyObject> {
public:
    void SetMaxSize(int maxSize) { _maxSize = maxSize; }
};

// A saved pile of N real notes (prefabs/MoneyNote.json) restored as the game does at start: N copies
// of the note template from its pool, laid onto a money pile in one go, one frame run, and the
// engine torn down. items_per_second (notes) must not fall as N grows.
void BM_RestoreMoneyPile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(registry);
    platform::RegisterPresentationTypes(registry);
    RegisterStacksTypes(registry);
    platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
    for (auto _ : state) {
        platform::Engine engine;
        InstallGameSystems(engine);
        std::vector<platform::DataError> errors;
        platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/MoneyNote.json", errors);
        if (!templ) {
            state.SkipWithError("the note prefab did not load");
            return;
        }
        platform::SceneObject& poolObject = platform::SceneObject::Create("MoneyPool");
        poolObject.SetActive(false);
        auto& pool = poolObject.AddComponent<PileSizedMoneyPool>();
        pool.SetMaxSize(count);
        pool.SetTemplate(templ->GetComponent<Demo_MoneyObject>());
        poolObject.SetActive(true);
        auto& pile = platform::SceneObject::Create("Pile").AddComponent<MoneyStack>();
        std::vector<Demo_MoneyObject*> notes;
        notes.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (Demo_MoneyObject* note = pool.GetObject()) notes.push_back(note);
        pile.InitializeWithObjects(notes);
        engine.Step();
        benchmark::DoNotOptimize(pile.ObjectCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RestoreMoneyPile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
