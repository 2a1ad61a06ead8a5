/*
 * Runs the save system on save files and checks both directions: what a document brings into the
 * resources and unlockable objects, and what their changes write back. A typical test writes a
 * document or leaves it out, starts the system with a list of subsystem assets, reads the amounts
 * or the unlocked state, then changes something, forces a save and reads the file again. Relaunch
 * repeats the start on top of the file left behind. The resource assets are loaded in SetUp, ahead
 * of the scenes, because those refer to them by name. The last two tests build their scenes
 * themselves to check which hook each step happens in.
 */
#include <gtest/gtest.h>

#include "game/economy/Resource.h"
#include "game/economy/ResourceSystem.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/GameSettings.h"
#include "game/persistence/GameSettingsInitializer.h"
#include "game/persistence/GameplaySceneLoader.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/persistence/SceneObjectsDataLoader.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/tween/TweenEngine.h"

namespace persistence_test {
namespace {

// Counts the calls a scene event makes to it.
class EventCounter : public platform::Behaviour {
public:
    int count = 0;
    void Count() { ++count; }
    // Publishes Count under the name that the event entries in kTable give as their operation.
    static void Describe(platform::TypeBuilder<EventCounter>& t) {
        t.Operation("Count", &EventCounter::Count);
    }
};

// An asset's name and its _id serve different purposes: scenes and tests look up Experience, while
// the save file stores the amount under xp.
constexpr const char* kResources = R"({"assets": [
    {"type": "Resource", "name": "Money", "_id": "money", "_startingAmount": 10},
    {"type": "Resource", "name": "Experience", "_id": "xp", "_startingAmount": 0},
    {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Money"}, {"asset": "Experience"}]},
    {"type": "GameSettings", "name": "GameSettings", "TargetFps": 30, "TweensCapacity": 700, "SequencesCapacity": 150}
]})";
constexpr const char* kSubsystems = R"([{"asset": "ResourceSystem"}])";

class DatabaseTest : public SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        platform::TypeRegistry::Instance().Component<EventCounter>("EventCounter");
        LoadAssets(kResources);
    }
};

TEST_F(DatabaseTest, SavedIdsNoSubsystemKnowsAreKeptAndMissingOnesGetTheirDefaults) {
    // The document covers three cases at once: legacy matches no resource, xp is absent although a
    // resource has that id, and other lies outside the game data altogether.
    WriteFile(SavePath(), R"({
        "gameData": {"resourceData": {"resources": {"legacy": 9, "money": 5}},
                     "statUpgradeData": {"upgrades": {"speed": 2}}},
        "other": 1
    })");
    StartSaveSystem(false, 1.0f, kSubsystems);
    EXPECT_EQ(Asset<Resource>("Money").Amount(), 5);
    EXPECT_EQ(Asset<Resource>("Experience").Amount(), 0) << "not in the save: the starting amount";

    SaveManager::ForceSave();
    Json doc = ReadSave();
    EXPECT_EQ(doc.begin().key(), "gameData") << "replaced where it stood";
    // Comparing the whole text shows a lost or an extra id. legacy keeps its 9, money keeps the
    // loaded 5 instead of its starting 10, and xp is added with its starting 0.
    EXPECT_EQ(doc["gameData"]["resourceData"]["resources"].dump(), R"({"legacy":9,"money":5,"xp":0})");
    EXPECT_EQ(doc["gameData"]["statUpgradeData"]["upgrades"].dump(), R"({"speed":2})");
    EXPECT_EQ(doc["other"], 1);
}

TEST_F(DatabaseTest, OneUnreadableEntryCostsOnlyThatEntry) {
    // The null is valid JSON but not an amount. It must not discard the money entry beside it or
    // the upgrades in the neighbouring record.
    WriteFile(SavePath(), R"({"gameData": {"resourceData": {"resources": {"money": 500, "xp": null}},
                                          "statUpgradeData": {"upgrades": {"speed": 3}}}})");
    StartSaveSystem(false, 1.0f, kSubsystems);
    EXPECT_EQ(Asset<Resource>("Money").Amount(), 500);
    EXPECT_EQ(Asset<Resource>("Experience").Amount(), 0);
    SaveManager::ForceSave();
    Json doc = ReadSave();
    // The next save writes xp as 0, so the unreadable entry is gone from the file.
    EXPECT_EQ(doc["gameData"]["resourceData"]["resources"].dump(), R"({"money":500,"xp":0})");
    EXPECT_EQ(doc["gameData"]["statUpgradeData"]["upgrades"].dump(), R"({"speed":3})");
}

TEST_F(DatabaseTest, AChangeOfASubsystemMarksTheDocumentDirtyAndReachesTheFileWithTheNextCycle) {
    StartSaveSystem(true, 1.0f, kSubsystems);
    // Handing out the starting amounts is not a change to be saved, so the document is still clean
    // right after the start.
    EXPECT_FALSE(Manager().IsDirty());
    Asset<Resource>("Money").SetAmount(25);
    EXPECT_TRUE(Manager().IsDirty());
    // Runs just past the one second interval passed to StartSaveSystem. No ForceSave is called
    // here, so the value can reach the file only through the automatic cycle.
    Play(1.1);
    EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], 25);

    // A reload of the first scene: the new database loads what the old one saved.
    Relaunch(true, 1.0f, kSubsystems);
    EXPECT_EQ(Asset<Resource>("Money").Amount(), 25);
    Asset<Resource>("Money").SetAmount(26);
    EXPECT_TRUE(Manager().IsDirty()) << "the new database listens, not only the destroyed one";
}

TEST_F(DatabaseTest, TheConfigurationCheckNamesEntriesThatAreNoSubsystemAndTheGameSkipsThem) {
    // The list holds a real asset of the wrong kind, a valid subsystem and an empty slot. The
    // valid one stands between the other two, so loading has to step over an entry instead of
    // stopping at it.
    StartSaveSystem(false, 1.0f, R"([{"asset": "GameSettings"}, {"asset": "ResourceSystem"}, null])");
    BaseDatabase* database = BaseDatabase::Instance();
    ASSERT_NE(database, nullptr);
    EXPECT_FALSE(database->ValidateSubsystemObject());
    // Only GameSettings is listed. The empty slot adds no line, although the cast check just below
    // answers false for null.
    EXPECT_EQ(database->GetErrorString(), "GameSettings\ncan not be cast to IDatabaseSubsystem!");
    EXPECT_FALSE(BaseDatabase::CanBeCastToSubsystem(nullptr));
    EXPECT_TRUE(BaseDatabase::CanBeCastToSubsystem(&Asset<ResourceSystem>("ResourceSystem")));
    // The logged text has a space where the check's text has a line break, so this counts a
    // message of its own, expected once.
    EXPECT_EQ(log.Errors("GameSettings can not be cast"), 1);

    EXPECT_EQ(Asset<Resource>("Money").Amount(), 10) << "the valid subsystem still loads";
    // A change after the start must still be saved, so the valid subsystem has to work for writing
    // as well as for loading.
    Asset<Resource>("Money").SetAmount(11);
    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], 11);
}

// ---- Unlockable objects ---------------------------------------------------------------------------

constexpr const char* kTable = R"(
    {"name": "Records", "components": [{"type": "SceneObjectsDataLoader"}]},
    {"name": "Events", "components": [{"type": "EventCounter"}],
     "children": [{"name": "Runtime", "components": [{"type": "EventCounter"}]}]},
    {"name": "Table", "active": false, "components": [{
        "type": "UnlockableObject", "_databaseId": "unlock_table",
        "_objectsToActivate": [{"ref": "Table/Bought"}],
        "_objectsToDeactivate": [{"ref": "Table/Pad"}],
        "OnUnlocked_Loaded": [{"target": {"ref": "Events", "component": "EventCounter"}, "operation": "Count"}],
        "OnUnlocked_Runtime": [{"target": {"ref": "Events/Runtime", "component": "EventCounter"}, "operation": "Count"}]
     }],
     "children": [{"name": "Bought", "active": false}, {"name": "Pad"}]}
)";

// Helpers for scenes that contain kTable. They dereference what they find without a check, so they
// may be called only once such a scene has been built.
class UnlockableTest : public DatabaseTest {
protected:
    UnlockableObject& Table() { return *engine.FindObject("Table")->GetComponent<UnlockableObject>(); }
    // Reads the child's own flag. Table itself is inactive, so a state that took the parents into
    // account would be false for both children and tell nothing.
    bool Active(const char* child) {
        return engine.FindObject("Table")->GetTransform().Find(child)->GetSceneObject().ActiveSelf();
    }
    // The two events count on separate components, one on Events and one on its child Runtime, so
    // a test can tell which of them was raised.
    int LoadedEvents() { return engine.FindObject("Events")->GetComponent<EventCounter>()->count; }
    int RuntimeEvents() {
        return engine.FindObject("Events")
            ->GetTransform()
            .Find("Runtime")
            ->GetSceneObject()
            .GetComponent<EventCounter>()
            ->count;
    }
};

TEST_F(UnlockableTest, NothingSavedStaysLockedAndSilent) {
    StartSaveSystem(false, 1.0f, "[]", kTable);
    EXPECT_FALSE(Table().IsUnlocked());
    EXPECT_FALSE(Active("Bought"));
    EXPECT_TRUE(Active("Pad"));
    // The counters only go up from zero, so a sum of zero means that neither event was raised.
    EXPECT_EQ(LoadedEvents() + RuntimeEvents(), 0);
    EXPECT_FALSE(Manager().IsDirty());
}

TEST_F(UnlockableTest, AnUnlockInPlayIsSavedAndRestoredSilentlyOnTheNextLaunch) {
    // The subsystem list is empty: an unlockable object keeps its own record and needs no database
    // subsystem.
    StartSaveSystem(false, 1.0f, "[]", kTable);
    Table().Unlock();
    EXPECT_TRUE(Active("Bought"));
    EXPECT_FALSE(Active("Pad"));
    EXPECT_EQ(RuntimeEvents(), 1);
    EXPECT_EQ(LoadedEvents(), 0);
    EXPECT_TRUE(Manager().IsDirty());
    SaveManager::ForceSave();
    // The record stands at the top level of the document under the object's _databaseId, beside
    // gameData and not inside it.
    EXPECT_EQ(ReadSave()["unlock_table"].dump(), R"({"unlocked":true})");

    Relaunch(false, 1.0f, "[]", kTable);
    EXPECT_TRUE(Table().IsUnlocked()) << "loaded although its object is inactive";
    EXPECT_TRUE(Active("Bought"));
    EXPECT_FALSE(Active("Pad"));
    // The relaunch builds new counters that start at zero, so the runtime event from before is not
    // included. A restored unlock raises the loaded event only, yet it switches the same objects
    // as an unlock in play.
    EXPECT_EQ(LoadedEvents(), 1);
    EXPECT_EQ(RuntimeEvents(), 0);
    EXPECT_FALSE(Manager().IsDirty()) << "a restored unlock is not saved again";

    // Unlocking again does everything again.
    engine.FindObject("Table")->GetTransform().Find("Pad")->GetSceneObject().SetActive(true);
    // Pad was switched on by hand just above so that this call has something to undo; otherwise it
    // would be inactive whether or not Unlock did its work again.
    Table().Unlock();
    EXPECT_FALSE(Active("Pad"));
    EXPECT_EQ(RuntimeEvents(), 1);
    EXPECT_TRUE(Manager().IsDirty());
}

TEST_F(UnlockableTest, ScenesCallUnlockByName) {
    const platform::TypeInfo* type = platform::TypeRegistry::Instance().Find<UnlockableObject>();
    ASSERT_NE(type, nullptr);
    const platform::OperationInfo* unlock = type->FindOperation("Unlock");
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->arity, 0);

    StartSaveSystem(false, 1.0f, "[]", kTable);
    // This takes the route of a scene event, which knows the operation only by its name. With an
    // arity of 0 there are no arguments to read, so null is enough for them.
    unlock->call(&Table(), nullptr);
    EXPECT_TRUE(Table().IsUnlocked());
    EXPECT_EQ(RuntimeEvents(), 1);
}

// ---- Start-up ---------------------------------------------------------------------------------

// Looks at what the save system has done by the time an ordinary component is created and started.
class StartupProbe : public platform::Behaviour {
public:
    bool unlockedAtAwake = false;
    // The amounts expected later are 0 and 42, so a -1 that is still there shows that the hook
    // never ran.
    int moneyAtAwake = -1;
    int moneyAtStart = -1;
    int savedMoneyAtStart = -1;

    void Awake() override {
        unlockedAtAwake = platform::Engine::Current().FindFirst<UnlockableObject>(true)->IsUnlocked();
        moneyAtAwake = platform::AssetDatabase::Instance().Find<Resource>("Money")->Amount();
    }
    // Reads the amount twice, from the resource asset and from the database's own record, because
    // both have to be filled by the time ordinary components start.
    void Start() override {
        moneyAtStart = platform::AssetDatabase::Instance().Find<Resource>("Money")->Amount();
        savedMoneyAtStart = GameDatabase::GameData()->ResourceData().Resources().at("money");
    }
    static void Describe(platform::TypeBuilder<StartupProbe>&) {}
};

TEST_F(DatabaseTest, TheSaveSystemStartsInItsPriorityOrderWhateverTheSceneOrder) {
    platform::TypeRegistry::Instance().Component<StartupProbe>("StartupProbe");
    // Written before the scene is built, because the document is read while the components are
    // being created.
    WriteFile(
        SavePath(),
        R"({"gameData": {"resourceData": {"resources": {"money": 42}}}, "unlock_table": {"unlocked": true}})");

    // Listed the wrong way round, so that creation order cannot explain the result.
    platform::Scene& scene = engine.BeginScene("Boot", 0);
    std::vector<platform::DataError> errors;
    bool built = platform::SceneData::BuildSceneFromJson(platform::Json::parse(R"({"objects": [
        {"name": "Probe", "components": [{"type": "StartupProbe"}]},
        {"name": "Table", "components": [{"type": "UnlockableObject", "_databaseId": "unlock_table"}]},
        {"name": "Records", "components": [{"type": "SceneObjectsDataLoader"}]},
        {"name": "Database", "components": [{"type": "GameDatabase", "_databaseSubsystemObjects": [{"asset": "ResourceSystem"}]}]},
        {"name": "Manager", "components": [{"type": "SaveManager"}]},
        {"name": "Handler", "components": [{"type": "InternalSaveHandler"}]}
    ]})"),
                                                         "boot.json", errors);
    ASSERT_TRUE(built) << (errors.empty() ? "" : errors[0].ToString());
    engine.FinishSceneLoad(scene);
    // Start hooks run with the first frame, after the components have been created, so the probe's
    // two start values are set only here.
    Frames(1);

    auto& probe = *engine.FindObject("Probe")->GetComponent<StartupProbe>();
    EXPECT_TRUE(probe.unlockedAtAwake)
        << "document read (-220), then loadables loaded (-195), then others (0)";
    // Expects 0 and not the configured 10: at this point neither the saved amount nor the starting
    // amount has been applied to the asset.
    EXPECT_EQ(probe.moneyAtAwake, 0) << "the resources are downloaded at the save manager's start hook";
    EXPECT_EQ(probe.moneyAtStart, 42) << "the save manager (-210) starts before ordinary components";
    EXPECT_EQ(probe.savedMoneyAtStart, 42);
    EXPECT_EQ(log.Errors(), 0) << "the database (-200) found the save manager (-210) when it subscribed";
}

TEST_F(DatabaseTest, TheStartSceneAppliesTheSettingsAndMovesOnToTheGameplayScene) {
    std::vector<int> loaded;
    // Takes the place of real scene building: it notes the requested index and reports success. It
    // captures loaded by reference, so no scene may be requested through it after this test has
    // ended.
    engine.SetSceneBuilder([&loaded](platform::Engine&, int index) {
        loaded.push_back(index);
        return true;
    });
    BuildScene(R"({"objects": [
        {"name": "Settings", "components": [{"type": "GameSettingsInitializer", "_settings": {"asset": "GameSettings"}}]},
        {"name": "Loader", "components": [{"type": "GameplaySceneLoader"}]}
    ]})");
    // The values come from the GameSettings asset in kResources and are in effect before any frame
    // has run.
    EXPECT_EQ(engine.TargetFrameRate(), 30);
    EXPECT_EQ(platform::TweenEngine::Get().TweenCapacity(), 700);
    EXPECT_EQ(platform::TweenEngine::Get().SequenceCapacity(), 150);
    EXPECT_TRUE(loaded.empty()) << "at the start hook, not at creation";
    Frames(1);
    // Comparing the whole list also shows that the scene is requested once and not repeatedly.
    EXPECT_EQ(loaded, (std::vector<int>{2}));
}

}  // namespace
}  // namespace persistence_test
