// The stages of enemy cars on a real save file, real physics and navigation: a stage spawns its cars
// and switches its objects on, it finishes only with no car alive and no criminal left lying, the next
// stage is saved and loaded, the last one repeats, the stage survives a restart, a stored index outside
// the table is brought into it, and the environment bound to the stage event follows the stage.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VehiclesTestSupport.h"
#include "game/foundation/GameplayCounters.h"
#include "game/persistence/SaveManager.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/LevelManager.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace vehicles_test {
namespace {

using testing_support::LogCapture;

// Notes the stage events the scene raises, in order.
class StageLog : public platform::Behaviour {
public:
    std::vector<std::string> notes;
    void Note(std::string what) { notes.push_back(std::move(what)); }
    void NoteLoad(int stage) { notes.push_back("load" + std::to_string(stage)); }
    static void Describe(platform::TypeBuilder<StageLog>& t) {
        t.Operation("Note", &StageLog::Note).Operation("NoteLoad", &StageLog::NoteLoad);
    }
};

// Three stages: one car of level 1; two of level 2; one of each. Stage i notes "stage<i>" and switches
// Gate<i> on; the manager's event notes "load<i>" and shows the environment of stage i, two stages
// sharing each of the two looks.
std::string Stages() {
    auto stage = [](int i, const std::string& cars) {
        const std::string n = std::to_string(i);
        return R"({"enemyAmountOnEachLevel": )" + cars + R"(, "objectsToAcitve": [{"ref": "Gate)" + n +
               R"("}], "OnLevelLoad": [{"target": {"ref": "Log", "component": "StageLog"}, "operation": "Note", "argument": "stage)" +
               n + R"("}]})";
    };
    return R"({"name": "Stages", "components": [{"type": "LevelManager", "saveKey": "enemyStage",
            "OnLevelLoad": [{"target": {"ref": "Log", "component": "StageLog"}, "operation": "NoteLoad"},
                            {"target": {"ref": "City", "component": "EnvironmentChanger"}, "operation": "ChangeEnvironment"}],
            "_levels": [)" +
           stage(0, "[1]") + "," + stage(1, "[0, 2]") + "," + stage(2, "[1, 1]") + R"(]}]},
        {"name": "Log", "components": [{"type": "StageLog"}]},
        {"name": "City", "components": [{"type": "EnvironmentChanger", "_loopInterval": 2,
            "_environments": [{"ref": "Look0"}, {"ref": "Look1"}]}]},
        {"name": "Look0"}, {"name": "Look1"},
        {"name": "Gate0", "active": false}, {"name": "Gate1", "active": false}, {"name": "Gate2", "active": false},)";
}

// The save system, the road, the criminals' pool, the prisoner manager (room for the capacity stat's
// 2), a police car for criminals to fly into, and the spawner with two spawn points. The car and the
// criminal templates are the prefabs unless the scene brings its own.
std::string StageGround(const std::string& carTemplate = R"({"prefab": "prefabs/EnemyCar.json"})",
                        const std::string& criminalTemplate = R"({"prefab": "prefabs/Criminal.json"})") {
    return R"({"name": "SaveSystem", "components": [
            {"type": "InternalSaveHandler"}, {"type": "SaveManager", "_autoSave": false}, {"type": "GameDatabase"}]},)" +
           Ground() + R"(
        {"name": "CarSurface", "components": [{"type": "NavMeshSurface", "agentTypeName": "Car"}]},
        {"name": "CriminalPool", "components": [
            {"type": "EnemyResourcePool", "_pooledObject": )" +
           criminalTemplate + R"(, "_startSize": 4}]},
        {"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
            "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": "prisoners", "_maxLevel": 3}]},
        {"name": "PoliceCar", "position": [0, 0, -20], "components": [{"type": "Car"}]},
        {"name": "S0", "position": [-10, 0, 10], "components": [{"type": "CarPoint"}]},
        {"name": "S1", "position": [10, 0, 10], "components": [{"type": "CarPoint"}]},
        {"name": "Spawner", "components": [{"type": "EnemyCarSpawner", "_enemyCarTemplate": )" +
           carTemplate + R"(, "_spawnPoints": [{"ref": "S0"}, {"ref": "S1"}]}]},)";
}

class LevelManagerTest : public VehiclesWorld {
protected:
    // One directory for the whole program, emptied for each test: the save handler keeps the save
    // file's path after a test's objects are gone, and later tests that drop part of a save keep the
    // original beside it, which needs the directory to be there still.
    static const testsupport::TempDir& Data() {
        static const testsupport::TempDir dir;
        return dir;
    }
    const testsupport::TempDir& data = Data();

    void SetUp() override {
        VehiclesWorld::SetUp();
        platform::TypeRegistry::Instance().Component<StageLog>("StageLog");
        for (const auto& file : std::filesystem::directory_iterator(data.Path()))
            std::filesystem::remove_all(file.path());
        platform::SetDataDirectoryOverride(data.Path());
    }
    void TearDown() override {
        VehiclesWorld::TearDown();
        platform::AsyncFileWriter::Shared().Shutdown();
        platform::ClearDataDirectoryOverride();
    }

    // A start of the game: nothing in memory but what the save file holds.
    void Launch(const std::string& ground = StageGround()) {
        ClearScene();
        platform::AsyncFileWriter::Shared().Shutdown();
        SaveSystem::Internal::InternalSaveHandler::LoadFromText("{}");
        BuildJailScene(ground + Stages());
        Frames(1);
    }
    void WriteSave(const std::string& text) { std::ofstream(data / "SaveData", std::ios::trunc) << text; }
    platform::Json ReadSave() {
        SaveManager::ForceSave();
        platform::AsyncFileWriter::Shared().Shutdown();
        std::ifstream in(data / "SaveData");
        std::stringstream text;
        text << in.rdbuf();
        return platform::Json::parse(text.str());
    }

    LevelManager& Stage() { return *On<LevelManager>("Stages"); }
    EnemyCarSpawner& Spawner() { return *EnemyCarSpawner::Instance(); }
    PrisonerResourceManager& Prisoners() { return *PrisonerResourceManager::Instance(); }
    std::vector<std::string>& Notes() { return On<StageLog>("Log")->notes; }
    std::vector<int> CarLevels() {
        std::vector<int> levels;
        for (const auto& car : Spawner().EnemyCars()) levels.push_back(car->Level());
        return levels;
    }
    bool Active(const std::string& name) { return Object(name).ActiveSelf(); }
    // Every live car dies where it stands, with nobody to fly to: its criminals lie waiting.
    void KillAll(bool dropCriminals = true) {
        const auto cars = Spawner().EnemyCars();
        for (const auto& car : cars) {
            if (!dropCriminals) car->SetEnemyAmount(0);
            car->TakeDamage(100);
        }
    }
    std::vector<EnemyResource*> Lying() {
        std::vector<EnemyResource*> out;
        for (platform::SceneObject* root : engine.ActiveScene().Roots())
            if (auto* c = root->GetComponent<EnemyResource>();
                c && root->ActiveSelf() && c->IsWaitingForCollect())
                out.push_back(c);
        return out;
    }
};

TEST_F(LevelManagerTest, AStageFinishesOnlyWithNoCarAliveAndNoCriminalLyingThenTheNextIsSavedAndSpawned) {
    Launch();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0) << "a new game starts at the first stage";
    EXPECT_EQ(CarLevels(), std::vector<int>{1});
    EXPECT_EQ(Notes(), (std::vector<std::string>{"stage0", "load0"})) << "the stage's event first";
    EXPECT_TRUE(Active("Gate0"));
    EXPECT_FALSE(Active("Gate1"));
    EXPECT_TRUE(Active("Look0"));
    EXPECT_FALSE(Active("Look1"));

    // One car alive.
    Stage().CheckFinishLevel();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0);
    EXPECT_EQ(Notes().size(), 2u);
    EXPECT_FALSE(ReadSave().contains("enemyStage")) << "nothing to save while the stage goes on";

    // No car alive, but its two criminals lie in the road; then one of them.
    KillAll();
    ASSERT_EQ(Spawner().CurrentEnemyCount(), 0);
    Seconds(2);  // they have landed and wait to be collected
    std::vector<EnemyResource*> lying = Lying();
    ASSERT_EQ(lying.size(), 2u);
    Stage().CheckFinishLevel();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0);
    lying[0]->JumpToCar(On<Car>("PoliceCar"));
    ASSERT_EQ(Prisoners().UncaughtPrisonerCount(), 1);
    Stage().CheckFinishLevel();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0);
    EXPECT_EQ(Notes().size(), 2u);

    // Neither: the next stage is saved and its cars come.
    lying[1]->JumpToCar(On<Car>("PoliceCar"));
    Stage().CheckFinishLevel();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 1);
    EXPECT_EQ(GameplayCounters::Get().stageIndex, 1) << "the run report reads the stage loaded";
    EXPECT_EQ(ReadSave()["enemyStage"], 1);
    EXPECT_EQ(CarLevels(), (std::vector<int>{2, 2}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"stage0", "load0", "stage1", "load1"}));
    EXPECT_TRUE(Active("Gate1"));
    EXPECT_TRUE(Active("Look0")) << "stages 0 and 1 share a look";

    // The last stage, and after it the last stage again, with its own cars each time.
    KillAll(false);
    Stage().CheckFinishLevel();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 2);
    EXPECT_EQ(CarLevels(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Active("Look1"));
    EXPECT_FALSE(Active("Look0"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KillAll(false);
        Stage().CheckFinishLevel();
        EXPECT_EQ(Stage().CurrentLevelIndex(), 2);
        EXPECT_EQ(CarLevels(), (std::vector<int>{1, 2}));
        EXPECT_EQ(Notes().back(), "load2");
        EXPECT_TRUE(Active("Look1"));
    }
    EXPECT_EQ(Notes().size(), 10u);
}

TEST_F(LevelManagerTest, TheStageSurvivesARestartAndAStoredIndexOutsideTheTableIsBroughtIntoIt) {
    Launch();
    KillAll(false);
    Stage().CheckFinishLevel();
    ASSERT_EQ(Stage().CurrentLevelIndex(), 1);
    SaveManager::ForceSave();

    Launch();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 1);
    EXPECT_EQ(CarLevels(), (std::vector<int>{2, 2})) << "only the saved stage's cars";
    EXPECT_EQ(Notes(), (std::vector<std::string>{"stage1", "load1"}));
    EXPECT_TRUE(Active("Gate1"));
    EXPECT_FALSE(Active("Gate0"));

    struct Case {
        std::string stored;
        int stage;
        int warnings;  // about the stage index
    };
    const Case cases[] = {
        {"2", 2, 0},  {"3", 2, 0},           // where finishing the last stage leaves it: the last stage again
        {"7", 2, 0},  {"3000000000", 2, 0},  // beyond an int, read as the largest
        {"-1", 0, 1}, {"-3000000000", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSave(R"({"enemyStage": )" + c.stored + "}");
        LogCapture log;
        Launch();
        EXPECT_EQ(Stage().CurrentLevelIndex(), c.stage);
        EXPECT_EQ(Notes().back(), "load" + std::to_string(c.stage));
        EXPECT_EQ(CarLevels(), c.stage == 2 ? (std::vector<int>{1, 2}) : std::vector<int>{1});
        EXPECT_TRUE(Active(c.stage == 2 ? "Look1" : "Look0"));
        EXPECT_EQ(log.Warnings("stage index"), c.warnings);
        // And play goes on from there.
        KillAll(false);
        Stage().CheckFinishLevel();
        EXPECT_EQ(Stage().CurrentLevelIndex(), c.stage == 2 ? 2 : 1);
    }
}

// Scenes finish a stage from a car's death and from a catch: the car that dies and the criminal that
// is caught count as such in those events' own calls. The templates wait in the scene switched off.
TEST_F(LevelManagerTest, ACarsDeathAndACatchFinishTheStageFromTheSceneWhenTheyAreTheLast) {
    const std::string finish =
        R"({"target": {"ref": "Stages", "component": "LevelManager"}, "operation": "CheckFinishLevel"})";
    Launch(
        StageGround(R"({"ref": "CarTemplate", "component": "EnemyCar"})",
                    R"({"ref": "CriminalTemplate", "component": "EnemyResource"})") +
        R"({"prefab": "prefabs/EnemyCar.json", "name": "CarTemplate", "position": [0, 0, -10], "active": false,
               "overrides": {"": {"EnemyCar": {"OnDeath": [
                   {"target": {"ref": "CarTemplate"}, "operation": "SetState", "argument": 2}, )" +
        finish + R"(]}}}},
            {"prefab": "prefabs/Criminal.json", "name": "CriminalTemplate", "active": false,
             "overrides": {"": {"EnemyResource": {"OnCollect": [)" +
        finish + "]}}}},");
    Car* police = On<Car>("PoliceCar");
    ASSERT_EQ(CarLevels(), std::vector<int>{1});

    // Stage 0's car dies with nobody to fly to: its criminals lie, and the last one caught ends the stage.
    KillAll();
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0);
    Seconds(2);
    std::vector<EnemyResource*> lying = Lying();
    ASSERT_EQ(lying.size(), 2u);
    lying[0]->JumpToCar(police);
    EXPECT_EQ(Stage().CurrentLevelIndex(), 0);
    lying[1]->JumpToCar(police);
    EXPECT_EQ(Stage().CurrentLevelIndex(), 1) << "the last catch finishes the stage";
    ASSERT_EQ(CarLevels(), (std::vector<int>{2, 2}));

    // Stage 1: the first car's death leaves the other; the last dies rammed, with room in the police car
    // for all its criminals, and so ends the stage itself.
    Prisoners().RemovePrisoner(1);
    Prisoners().RemovePrisoner(1);
    const auto cars = Spawner().EnemyCars();
    cars[0]->SetEnemyAmount(0);
    cars[0]->TakeDamage(100);
    EXPECT_EQ(Stage().CurrentLevelIndex(), 1);
    cars[1]->SetEnemyAmount(2);
    cars[1]->InitializeHP(1);
    cars[1]->GetHit(Vec3(0, 1, 1), 1, police, 75);
    ASSERT_TRUE(cars[1]->IsDead());
    EXPECT_EQ(Prisoners().UncaughtPrisonerCount(), 0);
    EXPECT_EQ(Stage().CurrentLevelIndex(), 2) << "the last car's death finishes the stage";
    EXPECT_EQ(CarLevels(), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vehicles_test
