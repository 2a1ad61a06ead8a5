// Per-frame costs of the math every tween and mover pays: eases, curves, rotations and the shared
// random stream.
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

void BM_EvaluateEaseAll(benchmark::State& state) {
    float t = 0.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
        for (int e = 0; e < kEaseCount; ++e) sum += EvaluateEase(static_cast<Ease>(e), t);
        benchmark::DoNotOptimize(sum);
        // Moving t keeps the eases from being timed at a single point: the first sweep climbs from
        // 0 to about 1.001, later ones start again at 0.01.
        t = t > 0.99f ? 0.01f : t + 0.013f;
    }
    // Counts single eases, so the reported rate is per ease and not per sweep of them all.
    state.SetItemsProcessed(state.iterations() * kEaseCount);
}
BENCHMARK(BM_EvaluateEaseAll);

void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve{{0, 0, 0, 2}, {0.3f, 1.2f, 1, 1}, {0.7f, 0.9f, -1, -1}, {1, 1, 0, 0}};
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // A sweep runs from 0 to about 0.994 and so passes through all three spans between the
        // keys.
        t = t > 0.99f ? 0.0f : t + 0.007f;
    }
}
BENCHMARK(BM_CurveEvaluate);

void BM_EulerRoundTrip(benchmark::State& state) {
    Vec3 e{10, 20, 30};
    for (auto _ : state) {
        const Vec3 back = ToEuler(Euler(e));
        benchmark::DoNotOptimize(back);
        // Feeding the result back makes each round trip wait for the one before; x and z stay 10
        // and 30.
        e.y = back.y + 1.0f;
    }
}
BENCHMARK(BM_EulerRoundTrip);

void BM_LookRotation(benchmark::State& state) {
    Vec3 f{0.3f, -0.2f, 1.0f};
    for (auto _ : state) {
        const Quat q = LookRotation(f);
        benchmark::DoNotOptimize(q);
        // A slightly different direction each time, so the work can't be moved out of the loop.
        f.x += 1e-4f;
    }
}
BENCHMARK(BM_LookRotation);

void BM_RandomInsideUnitSphere(benchmark::State& state) {
    // The stream is shared, so a fixed seed gives every run the same draws whatever ran before.
    Random::InitState(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::InsideUnitSphere());
}
BENCHMARK(BM_RandomInsideUnitSphere);

}  // namespace
