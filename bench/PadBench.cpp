// The cost of a purchase pad in steady payment: one collector taking notes from 10 sources at once,
// per frame (the notes' flights included). Heap allocations per frame are counted as well.
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "game/GameTypes.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "platform/core/Engine.h"
#include "platform/reflect/AssetDatabase.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counting replacements of the global allocation functions (free pairs with the malloc below).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void BM_PadPayment(benchmark::State& state) {
    constexpr int kSources = 10;
    RegisterGameTypes(platform::TypeRegistry::Instance());
    platform::AssetDatabase::Instance().Clear();
    platform::Engine engine;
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

    long frames = 0;
    const long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        engine.Step();
        ++frames;
    }
    const long allocations = gAllocations.load() - allocationsBefore;
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["paid"] = pad.CurrentValue();
    platform::AssetDatabase::Instance().Clear();
}
BENCHMARK(BM_PadPayment);

}  // namespace
