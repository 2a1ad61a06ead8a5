// Enemy cars on a real navigation surface with real physics: made by the spawner at random spawn
// points per level, roaming between waypoints, rammed by a police car that drives into them, stunned
// for a while, exploding at no hit points left and dropping criminals that fly into the police car or
// lie waiting to be driven over; the wreck's colliders going off and the wreck going away.
#include <map>
#include <set>

#include <cmath>

#include "VehiclesTestSupport.h"
#include "game/economy/Resource.h"
#include "game/progression/Stat.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarFinderCamera.h"
#include "game/vehicles/CarPoint.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarDestroyer.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/EnemyResource.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "support/AllocationCounting.h"

namespace vehicles_test {
namespace {

using testing_support::LogCapture;

// The road surface for cars, the criminals' pool, the prisoner manager (room for the capacity stat's
// 2) and the spawner, by default with two spawn points: S0 at (-10, 0, 10) and S1 at (10, 0, 10).
std::string EnemyGround(const std::string& spawnPoints = R"([{"ref": "S0"}, {"ref": "S1"}])") {
    return Ground() + R"(
        {"name": "CarSurface", "components": [{"type": "NavMeshSurface", "agentTypeName": "Car"}]},
        {"name": "CriminalPool", "components": [
            {"type": "EnemyResourcePool", "_pooledObject": {"prefab": "prefabs/Criminal.json"}, "_startSize": 4}]},
        {"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
            "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": "prisoners", "_maxLevel": 3}]},
        {"name": "S0", "position": [-10, 0, 10], "components": [{"type": "CarPoint"}]},
        {"name": "S1", "position": [10, 0, 10], "components": [{"type": "CarPoint"}]},
        {"name": "Spawner", "components": [{"type": "EnemyCarSpawner",
            "_enemyCarTemplate": {"prefab": "prefabs/EnemyCar.json"},
            "_spawnPoints": )" +
           spawnPoints + "}]},";
}

// A police car at `position` facing +z: a capsule mover that drives at the intensity the test sets,
// the car itself with its resource jump point, and the ram.
std::string PoliceCar(const std::string& position) {
    return R"({"name": "PoliceCar", "position": )" + position + R"(, "components": [
            {"type": "CharacterController", "radius": 1.0, "height": 2.2, "center": [0, 1.1, 0]},
            {"type": "CharacterControllerDirection", "_characterController": {"ref": "PoliceCar"},
             "_baseMoveSpeed": {"useValue": true, "_value": 10}, "_updateRotation": false},
            {"type": "Car", "_resourceJumpPoint": {"ref": "PoliceCar/Back"}},
            {"type": "EnemyCarDestroyer", "_hitBaseForce": 60, "_hitUpwardForce": 20, "_torquePower": 0.05}],
         "children": [{"name": "Back", "position": [0, 1.5, -1.5]}]},)";
}

class EnemyCarTest : public VehiclesWorld {
protected:
    void Build(const std::string& objects,
               const std::string& spawnPoints = R"([{"ref": "S0"}, {"ref": "S1"}])") {
        BuildJailScene(EnemyGround(spawnPoints) + objects);
        Frames(1);
    }
    EnemyCarSpawner& Spawner() { return *EnemyCarSpawner::Instance(); }
    PrisonerResourceManager& Prisoners() { return *PrisonerResourceManager::Instance(); }
    Car* Police() { return On<Car>("PoliceCar"); }
    CharacterControllerDirection* PoliceDrive() { return On<CharacterControllerDirection>("PoliceCar"); }
    static Resource& Experience() {
        return *platform::AssetDatabase::Instance().Find<Resource>("Experience");
    }
    // An enemy car from the prefab at `position`, of `level`, standing (no waypoints).
    EnemyCar* Enemy(Vec3 position, int level = 1) {
        std::vector<platform::DataError> errors;
        platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/EnemyCar.json", errors);
        EXPECT_TRUE(templ) << (errors.empty() ? std::string("?") : errors[0].ToString());
        if (!templ) return nullptr;
        platform::SceneObject& copy = platform::Instantiate(*templ, position, platform::Quat(1, 0, 0, 0));
        auto* car = copy.GetComponent<EnemyCar>();
        car->SetLevel(level);
        return car;
    }
    // The criminals the pool has handed out and not taken back.
    std::vector<EnemyResource*> ActiveCriminals() {
        std::vector<EnemyResource*> out;
        for (platform::SceneObject* root : engine.ActiveScene().Roots())
            if (auto* c = root->GetComponent<EnemyResource>(); c && root->ActiveSelf()) out.push_back(c);
        return out;
    }
    std::vector<EnemyResource*> Lying() {
        std::vector<EnemyResource*> out;
        for (EnemyResource* c : ActiveCriminals())
            if (c->IsWaitingForCollect()) out.push_back(c);
        return out;
    }
    // Where the police car reaches a lying criminal's pick-up volume without running it over: put
    // right onto it, the car's capsule would fling the criminal's body away.
    static Vec3 Beside(EnemyResource* criminal) {
        const Vec3 p = criminal->GetTransform().Position();
        return Vec3(p.x, 0, p.z - 1.8f);
    }
    // Drives the police car straight on at `intensity` until it has rammed `enemy` (or time is up).
    bool RamAt(EnemyCar* enemy, float intensity) {
        auto* drive = PoliceDrive();
        drive->SetMoveDirection(Vec3(0, 0, 1));
        drive->SetMoveIntensity(intensity);
        const bool hit = FramesUntil([&] { return enemy->GotHit() || enemy->IsDead(); }, 5);
        drive->SetMoveIntensity(0);
        return hit;
    }
};

TEST_F(EnemyCarTest, SpawningMakesEachLevelsCountAtRandomSpawnPointsAndALevelWithoutARecordIsReported) {
    Build("");
    platform::Random::InitState(7);
    LogCapture log;
    Spawner().SpawnEnemies({2, 0, 1});
    EXPECT_EQ(Spawner().CurrentEnemyCount(), 3);
    std::vector<int> levels, hitPoints;
    for (const auto& car : Spawner().EnemyCars()) {
        levels.push_back(car->Level());
        hitPoints.push_back(car->HitPoints());
        const Vec3 p = car->GetTransform().Position();
        EXPECT_TRUE(Flat(p, Vec3(-10, 0, 10)) < 0.01f || Flat(p, Vec3(10, 0, 10)) < 0.01f)
            << p.x << ", " << p.z;
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 3}));
    // Level 1's record: 2 hit points, 2 criminals of level 1, its intact body shown.
    EXPECT_EQ(hitPoints[0], 2);
    EXPECT_EQ(Spawner().EnemyCars()[0]->EnemyAmount(), 2);
    platform::Transform& first = Spawner().EnemyCars()[0]->GetTransform();
    EXPECT_TRUE(first.Find("Level1")->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(first.Find("Level1/Intact")->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(first.Find("Level2")->GetSceneObject().ActiveSelf());
    // The prefab knows two car levels: the third is reported and the car keeps its own values.
    EXPECT_EQ(log.Warnings("level 3 has no record"), 1);

    // Many cars: both points are used, and each about as often.
    Spawner().SpawnEnemies({100});
    int atS0 = 0;
    for (const auto& car : Spawner().EnemyCars()) atS0 += car->GetTransform().Position().x < 0;
    EXPECT_GT(atS0, 35);
    EXPECT_LT(atS0, 68);
    EXPECT_EQ(Spawner().CurrentEnemyCount(), 103);
}

TEST_F(EnemyCarTest, AWaypointNeverSendsACarBackUnlessItIsADeadEnd) {
    Build(R"(
        {"name": "A", "components": [{"type": "CarPoint"}]},
        {"name": "B", "components": [{"type": "CarPoint"}]},
        {"name": "C", "components": [{"type": "CarPoint"}]},
        {"name": "Two", "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "A"}, {"ref": "B"}]}]},
        {"name": "Three", "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}]}]},
        {"name": "DeadEnd", "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "A"}]}]},
        {"name": "Nowhere", "components": [{"type": "CarPoint"}]},)");
    platform::Random::InitState(11);
    struct Case {
        const char* point;
        const char* from;
        std::map<std::string, int> expected;  // the share of 1000 turns, in per cent, each within 5
    };
    const Case cases[] = {
        {"Two", "A", {{"B", 100}}},
        {"Two", "B", {{"A", 100}}},
        {"Three", "A", {{"B", 50}, {"C", 50}}},
        {"Three", "C", {{"A", 50}, {"B", 50}}},
        {"Three", nullptr, {{"A", 33}, {"B", 33}, {"C", 33}}},
        {"DeadEnd", "A", {{"A", 100}}},  // turns back rather than stopping in the road
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " from " + (c.from ? c.from : "nowhere"));
        CarPoint* from = c.from ? On<CarPoint>(c.from) : nullptr;
        std::map<std::string, int> seen;
        for (int i = 0; i < 1000; ++i)
            ++seen[On<CarPoint>(c.point)->GetNextPoint(from)->GetSceneObject().Name()];
        ASSERT_EQ(seen.size(), c.expected.size());
        for (const auto& [name, percent] : c.expected) EXPECT_NEAR(seen[name] / 10.0, percent, 5) << name;
    }

    LogCapture log;
    On<CarPoint>("DeadEnd")->GetNextPoint(On<CarPoint>("A"));
    EXPECT_EQ(log.Warnings(), 0) << "a dead end is reported once, not at every turn";
    EXPECT_EQ(On<CarPoint>("Nowhere")->GetNextPoint(nullptr), nullptr);
    EXPECT_EQ(log.Warnings("no waypoint to drive on to"), 1);
}

TEST_F(EnemyCarTest, ASpawnedCarDrivesRoundItsWaypointsOnTheRoad) {
    // A square of waypoints, each joined to its two corners: a car can only go round.
    Build(R"(
        {"name": "P0", "position": [-12, 0, -12], "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "P1"}, {"ref": "P3"}]}]},
        {"name": "P1", "position": [12, 0, -12], "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "P0"}, {"ref": "P2"}]}]},
        {"name": "P2", "position": [12, 0, 12], "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "P1"}, {"ref": "P3"}]}]},
        {"name": "P3", "position": [-12, 0, 12], "components": [{"type": "CarPoint", "_avaialblePoints": [{"ref": "P2"}, {"ref": "P0"}]}]},)",
          R"([{"ref": "P0"}])");
    Spawner().SpawnEnemies({1});
    EnemyCar* car = Spawner().EnemyCars().at(0).Get();
    std::vector<std::string> visited{car->PointFinder()->CurrentPoint()->GetSceneObject().Name()};
    for (int i = 0; i < 60 * 30 && visited.size() < 6; ++i) {
        Frames(1);
        const std::string now = car->PointFinder()->CurrentPoint()->GetSceneObject().Name();
        if (now != visited.back()) visited.push_back(now);
    }
    ASSERT_GE(visited.size(), 5u) << "the car stopped driving";
    // Round the square one way: each next waypoint is the one after the last in the same direction.
    const std::string order = "P0P1P2P3";
    auto index = [&](const std::string& n) { return static_cast<int>(order.find(n) / 2); };
    const int step = (index(visited[1]) - index(visited[0]) + 4) % 4;
    ASSERT_TRUE(step == 1 || step == 3);
    for (size_t i = 1; i < visited.size(); ++i)
        EXPECT_EQ((index(visited[i]) - index(visited[i - 1]) + 4) % 4, step) << visited[i];
}

TEST_F(EnemyCarTest, ARamCostsTwoHitPointsFromThreeQuartersOfFullSpeedAndOneBelow) {
    struct Case {
        float intensity;
        int hitPointsLeft;  // of a level-2 car's 4
    };
    for (const Case c : {Case{0.8f, 2}, Case{0.75f, 2}, Case{0.5f, 3}}) {
        SCOPED_TRACE(c.intensity);
        Build(PoliceCar("[0, 0, 0]"));
        EnemyCar* enemy = Enemy(Vec3(0, 0, 8), 2);
        Frames(2);
        int carHits = 0;
        On<EnemyCarDestroyer>("PoliceCar")->OnEnemyCarHit.AddListener(Police(), &carHits, [&] { ++carHits; });
        const Vec3 before = enemy->GetTransform().Position();
        ASSERT_TRUE(RamAt(enemy, c.intensity));
        EXPECT_EQ(enemy->HitPoints(), c.hitPointsLeft);
        EXPECT_EQ(enemy->OtherCar(), Police());
        EXPECT_EQ(carHits, 1);
        EXPECT_TRUE(enemy->GetTransform().Find("Level2/Damaged")->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(enemy->GetTransform().Find("Level2/Intact")->GetSceneObject().ActiveSelf());
        // Knocked away from the police car, which came from -z.
        Seconds(0.3);
        EXPECT_GT(enemy->GetTransform().Position().z, before.z + 0.5f);
        ClearScene();
    }
}

TEST_F(EnemyCarTest, AStunnedCarIgnoresRamsAndSteersAgainAfterItsCooldown) {
    Build(PoliceCar("[0, 0, -30]"));
    EnemyCar* enemy = Enemy(Vec3(0, 0, 0), 2);
    Frames(1);
    auto* agent = enemy->GetComponent<platform::NavMeshAgent>();
    auto* controller = enemy->GetComponent<CharacterControllerDestination>();
    int hits = 0;
    enemy->OnGetHit.AddListener(enemy, &hits, [&] { ++hits; });

    enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
    EXPECT_EQ(enemy->HitPoints(), 3);
    EXPECT_FALSE(agent->IsEnabled());
    EXPECT_FALSE(controller->IsEnabled());
    Seconds(0.8);  // the prefab's cooldown is 1 s
    enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
    EXPECT_EQ(enemy->HitPoints(), 3);
    EXPECT_EQ(hits, 1);

    Seconds(0.3);
    EXPECT_FALSE(enemy->GotHit());
    EXPECT_TRUE(agent->IsEnabled());
    EXPECT_TRUE(controller->IsEnabled());
    enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
    EXPECT_EQ(enemy->HitPoints(), 2);
    EXPECT_EQ(hits, 2);
}

// A ram that throws a car off the roads (onto a pavement: no road for cars there) does not leave it
// standing for ever, unrammable, with its stage never ending: when its stun is over it is back on the
// nearest road and steers again.
TEST_F(EnemyCarTest, ACarThrownOffTheRoadsIsBackOnTheNearestRoadWhenItsStunIsOver) {
    Build(PoliceCar("[0, 0, -30]") + R"(
        {"name": "Pavement", "position": [0, 0.5, 20], "scale": [10, 1, 10],
         "components": [{"type": "NavMeshModifier", "area": "NotWalkable", "agentTypes": ["Car"]}]},)");
    EnemyCar* enemy = Enemy(Vec3(0, 0, 0), 2);
    Frames(1);
    auto* agent = enemy->GetComponent<platform::NavMeshAgent>();
    ASSERT_TRUE(agent->IsOnNavMesh());
    enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
    enemy->GetTransform().SetPosition(Vec3(0, 0.1f, 20));  // where the ram threw it
    Seconds(1.1);
    EXPECT_FALSE(enemy->GotHit());
    EXPECT_TRUE(agent->IsOnNavMesh()) << "back on a road";
    const Vec3 p = enemy->GetTransform().Position();
    EXPECT_LT(p.z, 15.1f) << "on the nearest road, off the pavement: " << p.x << ", " << p.z;
    EXPECT_GT(p.z, 10.0f) << "the nearest one";
}

// A blast can throw a criminal off the roads (onto a pavement, no road for cars there): lying there no
// car could ever collect him and his stage would never end. Once he has landed he is on the nearest
// road, still waiting, and a car collects him there.
TEST_F(EnemyCarTest, ACriminalThrownOffTheRoadsIsMovedOntoTheNearestRoadAndCollectedThere) {
    Build(PoliceCar("[0, 0, -30]") + R"(
        {"name": "Pavement", "position": [0, 0.5, 20], "scale": [10, 1, 10],
         "components": [{"type": "NavMeshModifier", "area": "NotWalkable", "agentTypes": ["Car"]}]},)");
    EnemyResource* criminal = EnemyResourcePool::GetPool()->GetObject();
    ASSERT_TRUE(criminal);
    criminal->GetTransform().SetPosition(Vec3(0, 1.2f, 20));
    criminal->SetUpForCollect();
    Seconds(1);
    EXPECT_GT(criminal->GetTransform().Position().z, 17.0f) << "given time to land first";
    Seconds(2);
    const Vec3 p = criminal->GetTransform().Position();
    EXPECT_LT(p.z, 15.1f) << "on the nearest road, off the pavement: " << p.x << ", " << p.z;
    EXPECT_GT(p.z, 10.0f) << "the nearest one";
    EXPECT_TRUE(criminal->IsWaitingForCollect());
    Put("PoliceCar", Beside(criminal), 3);
    EXPECT_EQ(criminal->TargetCar(), Police()) << "collected on the road";
}

// Thrown high, a criminal may still be falling when he would be settled: he is settled once he has
// come to rest on the ground, not frozen in the air where no car could reach him.
TEST_F(EnemyCarTest, ACriminalStillFallingIsSettledOnlyOnceHeLies) {
    Build(PoliceCar("[0, 0, -30]"));
    EnemyResource* criminal = EnemyResourcePool::GetPool()->GetObject();
    ASSERT_TRUE(criminal);
    criminal->GetTransform().SetPosition(Vec3(0, 40, 0));
    criminal->SetUpForCollect();
    Seconds(6);
    EXPECT_LT(criminal->GetTransform().Position().y, 0.5f) << "he fell all the way and lies on the ground";
    EXPECT_TRUE(criminal->IsWaitingForCollect());
}

// A full car cannot take the criminals lying round it: once they have landed their bodies must not
// wall it in (a ring of them held a car for hours, its stage never ending).
TEST_F(EnemyCarTest, AFullCarIsNotWalledInByTheCriminalsLyingRoundIt) {
    Build(PoliceCar("[0, 0, 0]"));
    Prisoners().AddPrisoner(1);
    Prisoners().AddPrisoner(1);
    ASSERT_TRUE(Prisoners().IsFull());
    std::vector<EnemyResource*> ring;
    for (int i = 0; i < 8; ++i) {
        EnemyResource* c = EnemyResourcePool::GetPool()->GetObject();
        ASSERT_TRUE(c);
        const float a = static_cast<float>(i) * 0.785f;
        c->GetTransform().SetPosition(Vec3(2.0f * std::sin(a), 0.6f, 2.0f * std::cos(a)));
        c->SetUpForCollect();
        ring.push_back(c);
    }
    Seconds(3);
    auto* drive = PoliceDrive();
    drive->SetMoveDirection(Vec3(0, 0, 1));
    drive->SetMoveIntensity(1);
    Seconds(1.5);
    drive->SetMoveIntensity(0);
    EXPECT_GT(Police()->GetTransform().Position().z, 5.0f) << "it drove out through them";
    for (EnemyResource* c : ring) EXPECT_TRUE(c->IsWaitingForCollect()) << "full: they still lie there";
    Prisoners().RemovePrisoner(1);
    Put("PoliceCar", Beside(ring[0]), 3);
    EXPECT_EQ(ring[0]->TargetCar(), Police()) << "with room again a lying criminal is collected";
}

TEST_F(EnemyCarTest, ACarAtOneHitPointExplodesOnAnyRamAndItsWreckGoesAwayAfterItsTimings) {
    Build(PoliceCar("[0, 0, 0]"));
    Spawner().SpawnEnemies({1});
    EnemyCar* enemy = Spawner().EnemyCars().at(0).Get();
    enemy->GetComponent<platform::NavMeshAgent>()->SetEnabled(false);
    enemy->GetTransform().SetPosition(Vec3(0, 0, 8));
    enemy->InitializeHP(1);
    std::vector<EnemyCar*> deaths, allDeaths;
    enemy->OnDeath.AddListener(enemy, &deaths, [&](EnemyCar* c) { deaths.push_back(c); });
    EnemyCar::OnEnemyCarDeath.Subscribe(enemy, &allDeaths, [&](EnemyCar* c) {
        allDeaths.push_back(c);
        EXPECT_EQ(deaths.size(), 1u) << "the car's own event first";
    });
    Frames(2);

    ASSERT_TRUE(RamAt(enemy, 0.3f));
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(enemy->HitPoints(), 0);
    EXPECT_EQ(deaths, std::vector<EnemyCar*>{enemy});
    EXPECT_EQ(allDeaths, std::vector<EnemyCar*>{enemy});
    EXPECT_EQ(Spawner().CurrentEnemyCount(), 0) << "a dead car leaves the list at once";
    EXPECT_TRUE(enemy->GetTransform().Find("Level1/Wreck")->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(enemy->GetTransform().Find("Level1/Damaged")->GetSceneObject().ActiveSelf());
    EXPECT_EQ(ActiveCriminals().size(), 2u) << "level 1 drops two";

    enemy->Die();
    enemy->GetHit(Vec3(0, 5, 5), 1, Police(), 75);
    EXPECT_EQ(deaths.size(), 1u) << "a wreck dies once";

    // Colliders off after 3 s, the wreck gone after 6 s.
    auto* box = enemy->GetComponent<platform::BoxCollider>();
    const platform::Ref<EnemyCar> wreck(enemy);
    Seconds(2.8);
    EXPECT_TRUE(box->IsEnabled());
    Seconds(0.4);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_FALSE(enemy->GetComponent<platform::NavMeshAgent>()->IsEnabled()) << "a wreck never steers";
    Seconds(2.6);
    EXPECT_TRUE(wreck);
    Seconds(0.4);
    EXPECT_FALSE(wreck);
}

TEST_F(EnemyCarTest, ThreeCriminalsWithRoomForOneOneFliesInAndTwoLieUntilDrivenOver) {
    Build(PoliceCar("[0, 0, 0]"));
    Prisoners().AddPrisoner(1);                 // room for one more of the capacity's 2
    EnemyCar* enemy = Enemy(Vec3(0, 0, 8), 2);  // three criminals of level 2, 25 XP each
    Frames(2);
    int received = 0;
    Police()->OnPrisonerReceive.AddListener(Police(), &received, [&] { ++received; });
    enemy->InitializeHP(1);
    ASSERT_TRUE(RamAt(enemy, 0.5f));
    ASSERT_TRUE(enemy->IsDead());

    // The first is caught at once: experience and the carried count before it has reached the car.
    EXPECT_EQ(Experience().Amount(), 25);
    EXPECT_EQ(Prisoners().PrisonerLevels(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Prisoners().UncaughtPrisonerCount(), 2);
    ASSERT_EQ(ActiveCriminals().size(), 3u);
    EXPECT_EQ(Lying().size(), 2u);
    EXPECT_EQ(received, 0);
    // Level 2's costume: stripes and a mask, no chain.
    for (EnemyResource* criminal : ActiveCriminals()) {
        platform::Transform& t = criminal->GetTransform();
        EXPECT_TRUE(t.Find("Stripes")->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(t.Find("Mask")->GetSceneObject().ActiveSelf());
        EXPECT_FALSE(t.Find("Chain")->GetSceneObject().ActiveSelf());
    }

    // After the wait (1 s) and the flight (0.6 s ± 0.1) it is in the car and back in its pool.
    Seconds(1.4);
    EXPECT_EQ(received, 0);
    Seconds(0.4);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(ActiveCriminals().size(), 2u);
    EXPECT_EQ(Prisoners().UncaughtPrisonerCount(), 2) << "the level waits for the two lying";

    // Driving over one while full changes nothing.
    Seconds(2);  // they have landed
    EnemyResource* first = Lying().at(0);
    Put("PoliceCar", Beside(first), 3);
    EXPECT_TRUE(first->IsWaitingForCollect());
    EXPECT_EQ(Experience().Amount(), 25);

    // With room again, driving into each collects it.
    Put("PoliceCar", Vec3(-25, 0, -25), 3);
    Prisoners().RemovePrisoner(1);
    Prisoners().RemovePrisoner(2);
    for (EnemyResource* criminal : Lying()) {
        if (!criminal->IsWaitingForCollect()) continue;  // the car's last stop was close enough to it too
        Put("PoliceCar", Beside(criminal), 3);
        EXPECT_FALSE(criminal->IsWaitingForCollect());
        EXPECT_EQ(criminal->TargetCar(), Police());
    }
    EXPECT_EQ(Experience().Amount(), 75);
    EXPECT_EQ(Prisoners().UncaughtPrisonerCount(), 0);
    EXPECT_EQ(Prisoners().PrisonerLevels(), (std::vector<int>{0, 2, 0}));
    Seconds(2);
    EXPECT_EQ(received, 3);
    EXPECT_TRUE(ActiveCriminals().empty());
}

TEST_F(EnemyCarTest, ACarWithoutItsBodyOrACriminalPoolStillCountsItsRamsAndDies) {
    Build(PoliceCar("[0, 0, -30]"));
    EnemyCar* enemy = Enemy(Vec3(0, 0, 0), 2);
    platform::Engine::Destroy(*enemy->GetComponent<platform::Rigidbody>());
    engine.DestroyImmediate(Object("CriminalPool"));
    Frames(1);
    LogCapture log;
    int deaths = 0;
    enemy->OnDeath.AddListener(enemy, &deaths, [&](EnemyCar*) { ++deaths; });
    for (int i = 0; i < 2; ++i) {
        enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
        Seconds(1.1);
    }
    EXPECT_EQ(enemy->HitPoints(), 2);
    EXPECT_EQ(log.Warnings("no rigid body"), 1) << "once, not at every ram";
    enemy->TakeDamage(2);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(log.Warnings("no criminal pool"), 1);
}

// The city rams a car about every second: its hit effect, its damaged body and its message (not shown
// at the game's usual level) stay off the heap once the first rams have made their storage.
TEST_F(EnemyCarTest, RamsOnARoamingCarAllocateNothingOnceWarm) {
    if (!testing_support::kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    const platform::log::Level level = platform::log::GetLevel();
    platform::log::SetLevel(platform::log::Level::Warn);
    Build(PoliceCar("[0, 0, -30]"));
    Spawner().SpawnEnemies({0, 1});
    EnemyCar* enemy = Spawner().EnemyCars().at(0).Get();
    enemy->InitializeHP(100);
    int hits = 0;
    enemy->OnGetHit.AddListener(enemy, &hits, [&] { ++hits; });
    auto ram = [&] {
        enemy->GetHit(Vec3(0, 1, 1), 1, Police(), 75);
        Seconds(1.1);  // past the stun: roaming again
    };
    for (int i = 0; i < 3; ++i) ram();
    long allocations = 0;
    {
        const testing_support::AllocationScope scope;
        for (int i = 0; i < 8; ++i) ram();
        allocations = scope.Count();
    }
    platform::log::SetLevel(level);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(hits, 11);
    EXPECT_EQ(enemy->HitPoints(), 100 - 11) << "one point a ram below three quarters of full speed";
    EXPECT_TRUE(enemy->GetTransform().Find("Level2/Damaged")->GetSceneObject().ActiveSelf());
}

TEST_F(EnemyCarTest, TheFinderCameraLooksAtALiveCarOrKeepsItsTargetsWithoutOne) {
    Build(R"({"name": "Finder", "components": [{"type": "VirtualCamera"}, {"type": "CarFinderCamera"}]},
             {"name": "Station", "position": [3, 0, 3]},)");
    auto* camera = On<platform::VirtualCamera>("Finder");
    camera->SetFollow(TransformOf("Station"));
    On<CarFinderCamera>("Finder")->FindCar();
    EXPECT_EQ(camera->Follow(), TransformOf("Station"));
    EXPECT_EQ(Spawner().GetRandomCar(), nullptr);

    Spawner().SpawnEnemies({1});
    On<CarFinderCamera>("Finder")->FindCar();
    platform::Transform* car = &Spawner().EnemyCars().at(0)->GetTransform();
    EXPECT_EQ(camera->Follow(), car);
    EXPECT_EQ(camera->LookAt(), car);
}

}  // namespace
}  // namespace vehicles_test
