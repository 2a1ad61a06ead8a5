// Surfaces, modifiers and agents as a scene file names them, with agent types from the settings asset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "NavigationFixture.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace navtest {
namespace {

// Loads settings and scenes from JSON text and checks the components that come out. Load does both
// halves: the settings go through a real file under a temporary data root, the scene is parsed
// straight from the string. SetUp has to run first, since the JSON names its types by string and
// the settings path is relative to that root.
class NavigationSceneTest : public NavigationWorld {
protected:
    testsupport::TempDir dir;
    void SetUp() override {
        // Runs before every test against the shared registry, so both registration calls have to
        // bear being repeated in one process.
        RegisterEngineTypes(TypeRegistry::Instance());
        RegisterNavigationTypes(TypeRegistry::Instance());
        SceneData::SetDataRoot(dir.Path());
    }
    bool Load(const std::string& assets, const std::string& scene, std::vector<DataError>& errors) {
        std::filesystem::create_directories(dir.Path() / "config");
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before LoadFiles reads it. A named stream could still be holding the text in its buffer.
        std::ofstream(dir.Path() / "config/Navigation.json") << assets;
        if (!AssetDatabase::Instance().LoadFiles({"config/Navigation.json"}, errors)) return false;
        Scene& s = engine.BeginScene("Test", 0);
        // The result is kept rather than returned at once, so that FinishSceneLoad also runs after
        // a failed build. Refused settings return earlier, before a scene is begun.
        bool ok = SceneData::BuildSceneFromJson(Json::parse(scene), "test.json", errors);
        engine.FinishSceneLoad(s);
        return ok;
    }
};

TEST_F(NavigationSceneTest, SurfaceModifiersAndAgentsLoadFromSceneData) {
    std::vector<DataError> errors;
    // The streamed message is evaluated only if the assertion fails, so errors[0] is not read from
    // an empty vector after a good load.
    ASSERT_TRUE(
        Load(R"({"assets": [{"type": "NavigationSettings", "name": "NavigationSettings", "agentTypes": [
            {"name": "Humanoid", "radius": 0.3, "height": 1.8, "speed": 5, "acceleration": 20, "stoppingDistance": 0.4},
            {"name": "Car", "radius": 1.0, "height": 1.5, "maxSlope": 20, "speed": 9}]}]})",
             R"({"objects": [
        {"name": "Agent", "position": [-6, 0, 0], "components": [{"type": "NavMeshAgent", "angularSpeed": 720}]},
        {"name": "Car", "position": [-6, 0, 2], "components": [{"type": "NavMeshAgent", "agentTypeName": "Car",
            "obstacleAvoidanceType": "LowQuality", "avoidancePriority": 10}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavMeshModifier", "size": [20, 1, 8]}]},
        {"name": "Crate", "position": [0, 1, -2], "rotation": [0, 45, 0], "components": [
            {"type": "NavMeshModifier", "area": "NotWalkable", "size": [1.5, 2, 1.5]}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "cellSize": 0.2},
                                              {"type": "NavMeshSurface", "agentTypeName": "Car", "agentRadius": 0.8}]}
    ]})",
             errors))
        << errors[0].ToString();

    std::vector<NavMeshSurface*> surfaces;
    engine.FindObject("Navigation")->GetComponents(surfaces);
    // The checks below rely on the components coming back in the order the scene lists them: the
    // default agent type first, then Car.
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_TRUE(surfaces[0]->HasNavMesh());
    EXPECT_TRUE(surfaces[1]->HasNavMesh());
    EXPECT_FLOAT_EQ(surfaces[0]->BuiltAgentType().radius, 0.3f) << "from the settings";
    // Overriding works field by field: agentRadius 0.8 replaces the Car type's 1.0, while
    // maxSlope, which the surface leaves out, stays at the type's 20.
    EXPECT_FLOAT_EQ(surfaces[1]->BuiltAgentType().radius, 0.8f) << "the surface's own value wins";
    EXPECT_FLOAT_EQ(surfaces[1]->BuiltAgentType().maxSlope, 20.0f);

    auto* agent = engine.FindObject("Agent")->GetComponent<NavMeshAgent>();
    auto* car = engine.FindObject("Car")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent && car);
    EXPECT_EQ(agent->Surface(), surfaces[0]) << "agents made before the surface in the file still find it";
    EXPECT_EQ(car->Surface(), surfaces[1]);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.0f);
    EXPECT_FLOAT_EQ(agent->StoppingDistance(), 0.4f);
    EXPECT_FLOAT_EQ(agent->AngularSpeed(), 720.0f);
    EXPECT_FLOAT_EQ(car->Speed(), 9.0f);
    // The 0.8 belongs to the surface alone; the agent keeps the radius of its type.
    EXPECT_FLOAT_EQ(car->Radius(), 1.0f);
    EXPECT_EQ(car->ObstacleAvoidance(), ObstacleAvoidanceType::LowQuality);
    EXPECT_EQ(car->AvoidancePriority(), 10);

    Frames(1);  // start hooks
    // The straight line from (-6, 0) to (6, -2) crosses x = 0 at z = -1. The crate, turned 45
    // degrees, reaches 1.5 * 0.707 = 1.06 from its centre at z = -2, so its corner lies at about z
    // = -0.94 and the walk has to bend round it.
    ASSERT_TRUE(agent->SetDestination({6, 0, -2}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agent); }, 10.0f));
    // 0.45 is the stopping distance of 0.4 plus the 0.05 slack that Arrived allows.
    EXPECT_LT(Flat(Pos(*agent), {6, 0, -2}), 0.45f);
}

TEST_F(NavigationSceneTest, AFloorWithNothingWalkableBuildsNoSurfaceAndSaysWhy) {
    std::vector<DataError> errors;
    // Must exist before Load, because the surface tries to build, and logs its error, during the
    // load.
    testing_support::LogCapture log;
    ASSERT_TRUE(Load(R"({"assets": []})", R"({"objects": [
        {"name": "Pit", "components": [{"type": "NavMeshModifier", "area": "NotWalkable", "size": [5, 1, 5]}]},
        {"name": "Agent", "components": [{"type": "NavMeshAgent"}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]}
    ]})",
                     errors))
        << errors[0].ToString();
    // Having nothing to walk on is not a load error: Load succeeds and the surface simply has no
    // mesh.
    auto* surface = engine.FindObject("Navigation")->GetComponent<NavMeshSurface>();
    EXPECT_FALSE(surface->HasNavMesh());
    EXPECT_EQ(log.Errors("nothing is marked walkable"), 1);
    auto* agent = engine.FindObject("Agent")->GetComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    // Steps the world with an agent that is on no surface; getting through the frames is the
    // check.
    Frames(10);
}

// Sizes, speeds and accelerations no walker of the game comes near are typos, and a crowd's work
// each frame grows with its agents' size: the load refuses them, naming the field.
TEST_F(NavigationSceneTest, SizesAndSpeedsBeyondAnyWalkerAreRefusedAtLoadNamingTheField) {
    struct Case {
        // Spliced in right after the name, so a non-empty value starts with its own comma:
        // {"name": "Humanoid", "radius": 1000}.
        const char* typeExtra;  // added to the "Humanoid" agent type of the settings asset
        const char* component;
        const char* error;  // what the error says
    };
    // Component fields accept values down to -1 but agent type fields stop at 0, hence the
    // different lower bounds in the messages.
    const Case cases[] = {
        {"", R"({"type": "NavMeshAgent", "radius": 1000})",
         "field radius: must be from -1 to 10, found 1000"},
        {"", R"({"type": "NavMeshAgent", "height": 500})", "field height: must be from -1 to 20"},
        {"", R"({"type": "NavMeshAgent", "speed": 1e6})", "field speed: must be from -1 to 100"},
        {"", R"({"type": "NavMeshAgent", "acceleration": 1e7})",
         "field acceleration: must be from -1 to 1000"},
        {"", R"({"type": "NavMeshSurface", "agentRadius": 1000})",
         "field agentRadius: must be from -1 to 10"},
        // An agent type is a record in a list: the error names the entry and its field.
        {R"(, "radius": 1000)", R"({"type": "NavMeshAgent"})",
         "field agentTypes[0].radius: must be from 0 to 10, found 1000"},
        {R"(, "speed": -3)", R"({"type": "NavMeshAgent"})",
         "field agentTypes[0].speed: must be from 0 to 100, found -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<DataError> errors;
        const bool ok = Load(
            std::string(R"({"assets": [{"type": "NavigationSettings", "name": "NavigationSettings",
                                 "agentTypes": [{"name": "Humanoid")") +
                c.typeExtra + "}]}]}",
            std::string(R"({"objects": [{"name": "Walker", "components": [)") + c.component + "]}]}", errors);
        EXPECT_FALSE(ok);
        // Searches all the errors for a substring, so other errors may accompany the expected one
        // and a case may leave out the "found" part.
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const DataError& e) {
            return e.ToString().find(c.error) != std::string::npos;
        });
        EXPECT_TRUE(named) << (errors.empty() ? std::string("no error") : errors.front().ToString());
        // The roots are taken into a local first, because destroying one changes the scene's own
        // set while the loop runs.
        auto roots = engine.ActiveScene().Roots();
        for (SceneObject* root : roots) engine.DestroyImmediate(*root);
        // The fixture clears the database only around a whole test, so each case has to remove its
        // settings before the next loads an asset of the same name.
        AssetDatabase::Instance().Clear();
    }
}

}  // namespace
}  // namespace navtest
