// The city at full load, frame by frame: the whole station bought (which builds the jail and puts out
// the police car), thirty enemy cars roaming the roads, the officer at the wheel with ten prisoners in
// his row trailing the car, and the car driven round and round the ring of roads, ramming whatever it
// meets. The gameplay scene runs through a real game session in a scratch data directory. After the
// argument's seconds of warm-up a fixed 60 s of frames are measured; heap allocations per frame (every
// thread's) are reported beside the time.
//
// The enemy cars are made tough enough to outlast the run: every ram still knocks a car away, stuns it
// and costs it hit points, but none is wrecked, so the load stays at thirty cars and the frame measured
// is the same frame throughout. (A wreck, its criminals and a new stage are events, not frames.)
#include <array>
#include <glm/geometric.hpp>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ScratchGame.h"
#include "game/economy/Resource.h"
#include "game/foundation/GameplayCounters.h"
#include "game/persistence/UnlockableObject.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "platform/core/Transform.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

constexpr int kMeasuredFrames = 60 * 60;
constexpr int kEnemyCars = 30;
constexpr int kPrisoners = 10;

using platform::Vec2;
using platform::Vec3;

// Drives the police car round the ring of roads with the stick, as a player holding it would: always
// towards the next corner or crossing, the next one taken once the car is close. The car camera looks
// along +z, so the stick's axes are the floor's. It starts with the access road from the parking.
class RingDriver {
public:
    explicit RingDriver(platform::Transform& car) : _car(car) {}

    void Tick() {
        const Vec3 p = _car.Position();
        Vec2 d(_route[_next].x - p.x, _route[_next].y - p.z);
        if (glm::length(d) < kReach) {
            _next = _next + 1 < _route.size() ? _next + 1 : kRingStart;
            if (_next == kRingStart) ++_laps;
            d = Vec2(_route[_next].x - p.x, _route[_next].y - p.z);
        }
        const float length = glm::length(d);
        platform::JoystickState::SetExternal(length > 1e-3f ? d / length : Vec2(0));
    }
    int Laps() const { return _laps; }

private:
    static constexpr float kReach = 4;
    // The access road's end, then the ring clockwise as seen from above the station: the avenue west
    // to east, down the east side, the far street back west and up the west side.
    static constexpr size_t kRingStart = 1;
    static constexpr std::array<Vec2, 13> _route{{{-12.5f, -22},
                                                  {0, -22},
                                                  {13, -22},
                                                  {26, -22},
                                                  {26, -38},
                                                  {26, -54},
                                                  {13, -54},
                                                  {0, -54},
                                                  {-13, -54},
                                                  {-26, -54},
                                                  {-26, -38},
                                                  {-26, -22},
                                                  {-12.5f, -22}}};

    platform::Transform& _car;
    size_t _next = 0;
    int _laps = 0;
};

// More hit points than the rams of any run take.
constexpr int kToughHitPoints = 1'000'000;

void BM_CityFrame(benchmark::State& state) {
    bench::ScratchGame game("city");
    platform::Engine* station = bench::StationWithEverythingBought(game, state);
    if (!station) return;
    platform::Engine& engine = *station;
    engine.StepSeconds(1);

    platform::SceneObject* officer = engine.FindObject("Officer");
    platform::SceneObject* city = engine.FindObject("City");
    platform::Transform* carTransform = city ? city->GetTransform().Find("PoliceCar") : nullptr;
    Car* car = carTransform ? carTransform->GetSceneObject().GetComponent<Car>() : nullptr;
    EnemyCarSpawner* spawner = EnemyCarSpawner::Instance();
    PrisonerResourceManager* carried = PrisonerResourceManager::Instance();
    RowDirector* row = officer ? officer->GetComponent<RowDirector>() : nullptr;
    if (!car || !carTransform->GetSceneObject().ActiveInHierarchy() || !car->Releaser() || !spawner ||
        !carried || !row) {
        state.SkipWithError("the city is not as the benchmark expects it");
        return;
    }

    // The officer takes the wheel as the get-in zone has him do, then the carried prisoners are let
    // out into his row while the car still stands at the parking: from then on they trail the car.
    car->SetDriver(officer);
    car->Releaser()->SetRowDirector();
    car->ReceiveDriver();
    engine.StepSeconds(1);
    for (int i = 0; i < kPrisoners; ++i) carried->AddPrisoner(1 + i % carried->MaxLevel());
    car->Releaser()->ReleasePrisoners();
    engine.StepSeconds(kPrisoners * 0.5 + 1);
    if (!car->IsDriven() || row->PrisonerCount() != kPrisoners) {
        state.SkipWithError("the officer is not at the wheel with his row behind him");
        return;
    }

    // On top of the first stage's own cars, half of each level.
    const int more = kEnemyCars - spawner->CurrentEnemyCount();
    spawner->SpawnEnemies({(more + 1) / 2, more / 2});
    for (const auto& enemy : spawner->EnemyCars()) enemy->InitializeHP(kToughHitPoints);

    RingDriver driver(*carTransform);
    const long warmUpFrames = static_cast<long>(state.range(0) / engine.HeadlessFrameTime());
    for (long i = 0; i < warmUpFrames; ++i) {
        driver.Tick();
        engine.Step();
    }
    const long long ramsBefore = GameplayCounters::Get().rams;
    long frames = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        driver.Tick();
        engine.Step();
        ++frames;
    }
    platform::JoystickState::ClearExternal();
    const double allocated = static_cast<double>(allocations.Count());
    state.counters["allocs/frame"] = frames ? allocated / static_cast<double>(frames) : 0;
    state.counters["allocs"] = allocated;
    state.counters["cars"] = spawner->CurrentEnemyCount();
    state.counters["rams"] = static_cast<double>(GameplayCounters::Get().rams - ramsBefore);
    state.counters["row"] = row->PrisonerCount();
    state.counters["laps"] = driver.Laps();
}
BENCHMARK(BM_CityFrame)->Arg(30)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
