// One tween step with many tweens running: money flights and pile pulses are the tweens a busy station
// has most of at once. Each iteration is one frame's tween step; the heap allocations of a step are
// counted too (there should be none).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/runtime/EngineSystems.h"
#include "platform/tween/Tween.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

// 10,000 objects in flight, each hopping twice on its way and back again, endlessly.
void BM_TweenJumps(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    platform::InstallEngineSystems(engine);
    TweenEngine::Get().SetCapacity(count, 16);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::Create("coin");
        o.GetTransform().SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        DOJump(o.GetTransform(), {static_cast<float>(i % 100) + 3, 0.5f, static_cast<float>(i / 100)}, 1.5f,
               2, 1.0f + (i % 7) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo);
        objects.push_back(&o);
    }
    TweenEngine::Get().Update(kFrame, kFrame);  // all started
    const bench::AllocationScope allocations;
    for (auto _ : state) TweenEngine::Get().Update(kFrame, kFrame);
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / state.iterations();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["tweens"] = TweenEngine::Get().ActiveCount();
}
BENCHMARK(BM_TweenJumps)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 flights built as the stacks build them: a local move and a local turn joined in a sequence.
void BM_Sequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    platform::InstallEngineSystems(engine);
    TweenEngine::Get().SetCapacity(2 * count, count);
    SceneObject& pile = SceneObject::Create("pile");
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::Create("note", &pile.GetTransform());
        o.GetTransform().SetLocalEulerAngles({0, static_cast<float>(i % 360), 0});
        Sequence seq = NewSequence();
        seq.Append(DOLocalMove(o.GetTransform(), {0, 0.25f * (i % 40), 0}, 0.8f));
        seq.Join(DOLocalRotate(o.GetTransform(), {0, 0, 0}, 0.6f));
        seq.SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
    }
    TweenEngine::Get().Update(kFrame, kFrame);
    const bench::AllocationScope allocations;
    for (auto _ : state) TweenEngine::Get().Update(kFrame, kFrame);
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / state.iterations();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["tweens"] = TweenEngine::Get().ActiveCount();
}
BENCHMARK(BM_Sequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
