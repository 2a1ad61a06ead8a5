// The physics of a busy station: every fixed step, each character walks with its capsule mover among
// the tables and walls, then the world steps and reports who walked into which zone. All of it has to
// fit a small slice of a phone's frame.
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::Vec3;

class ZoneCounter : public platform::Behaviour {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(platform::Collider&) override { ++enters; }
    void OnTriggerExit(platform::Collider&) override { ++exits; }
};

platform::SceneObject& Box(Vec3 position, Vec3 size, bool trigger) {
    platform::SceneObject& o = platform::SceneObject::Create("Box");
    o.GetTransform().SetPosition(position);
    auto& box = o.AddComponent<platform::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return o;
}

// 200 characters walking in circles among 100 static boxes (a floor and 99 obstacles) and 50 trigger
// zones: their moves, the physics step and the trigger reports of one fixed step. Besides the time it
// reports the step's own share (the world step and its trigger reports, without the moves) and the
// heap allocations of one fixed step, which should be none once the world is warm.
void BM_PhysicsStep(benchmark::State& state) {
    constexpr int kCharacters = 200;
    constexpr float kStep = 0.02f;
    platform::Engine engine;
    auto& physics = engine.AddSystem<platform::PhysicsWorld>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-28, 28);

    Box({0, -0.5f, 0}, {60, 1, 60}, false);
    for (int i = 0; i < 99; ++i)
        Box({-27.0f + (i % 10) * 6, 1, -27.0f + (i / 10) * 6}, {1.5f, 2, 1.5f}, false);
    int counted = 0;
    std::vector<ZoneCounter*> zones;
    for (int i = 0; i < 50; ++i)
        zones.push_back(&Box({across(rng), 1.1f, across(rng)}, {3, 2, 3}, true).AddComponent<ZoneCounter>());

    struct Walker {
        platform::CharacterController* cc;
        float angle, turn;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < kCharacters; ++i) {
        platform::SceneObject& o = platform::SceneObject::Create("Character");
        o.GetTransform().SetPosition({across(rng) + 3, 0.1f, across(rng) + 3});
        auto& cc = o.AddComponent<platform::CharacterController>();
        cc.Move({0, -0.5f, 0});
        walkers.push_back({&cc, across(rng), (i % 2 ? 1.0f : -1.0f) * 0.5f});
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration simulating{};
    auto stepOnce = [&] {
        for (Walker& w : walkers) {
            w.angle += w.turn * kStep;
            w.cc->Move(Vec3{std::sin(w.angle), 0, std::cos(w.angle)} * (4.0f * kStep) + Vec3{0, -0.1f, 0});
        }
        const Clock::time_point start = Clock::now();
        physics.Simulate(kStep);
        simulating += Clock::now() - start;
    };
    for (int i = 0; i < 50; ++i) stepOnce();  // warm: pairs, manifolds and buffers exist

    simulating = {};
    const bench::AllocationScope allocations;
    for (auto _ : state) stepOnce();
    const double steps = static_cast<double>(state.iterations());
    for (ZoneCounter* z : zones) counted += z->enters + z->exits;
    state.counters["zone reports"] = counted;
    state.counters["allocs/step"] = static_cast<double>(allocations.Count()) / steps;
    state.counters["simulate us"] = std::chrono::duration<double, std::micro>(simulating).count() / steps;
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
