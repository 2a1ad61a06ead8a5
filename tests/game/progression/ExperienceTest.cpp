// Experience levels: the manager with its saved level index, the XP bar, the level-up banner, the
// environments by stage and the building a level opens, on a real save file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/progression/EnvironmentChanger.h"
#include "game/progression/UI_XPDisplay.h"
#include "game/progression/XPManager.h"
#include "platform/animation/Animator.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace {

using persistence_test::Json;

// Notes what the scene's events call, in order, beside what the test's own listeners note.
class XpEventLog : public platform::Behaviour {
public:
    std::vector<std::string> notes;
    void Note(std::string what) { notes.push_back(std::move(what)); }
    static void Describe(platform::TypeBuilder<XpEventLog>& t) { t.Operation("Note", &XpEventLog::Note); }
};

constexpr const char* kSubsystems = R"([{"asset": "ResourceSystem"}])";

// The gameplay scene's part that shows experience. Each level's OnLevelUp notes "up<index>"; the first
// level-up also opens the building. The display passes the manager's events on as "xp" and "level".
std::string XpScene(const std::vector<int>& thresholds) {
    std::string levels;
    for (size_t i = 0; i < thresholds.size(); ++i) {
        std::string calls = R"([{"target": {"ref": "Log", "component": "XpEventLog"}, "operation": "Note",
                                 "argument": "up)" +
                            std::to_string(i) + "\"}";
        if (i == 1)
            calls += R"(, {"target": {"ref": "Building", "component": "ExperienceController"},
                                   "operation": "UnlockBuilding"})";
        calls += "]";
        levels += (i ? "," : "") + std::string(R"({"Level": )") + std::to_string(i + 1) +
                  R"(, "XpThreshold": )" + std::to_string(thresholds[i]) + R"(, "OnLevelUp": )" + calls + "}";
    }
    return R"({"objects": [
        {"name": "Log", "components": [{"type": "XpEventLog"}]},
        {"name": "XP", "components": [{"type": "XPManager", "_xpResource": {"asset": "Experience"},
                                       "_levels": [)" +
           levels + R"(]}]},
        {"name": "HUD", "components": [{"type": "UI_XPDisplay", "_xpResource": {"asset": "Experience"},
            "_progressText": {"ref": "HUD/Progress"}, "_levelText": {"ref": "HUD/Level"},
            "_progressFill": {"ref": "HUD/Fill"},
            "_xpChangeEvent": [{"target": {"ref": "Log", "component": "XpEventLog"}, "operation": "Note", "argument": "xp"}],
            "_levelChangeEvent": [{"target": {"ref": "Log", "component": "XpEventLog"}, "operation": "Note", "argument": "level"}]}],
         "children": [
            {"name": "Progress", "components": [{"type": "TextLabel"}]},
            {"name": "Level", "components": [{"type": "TextLabel"}]},
            {"name": "Fill", "components": [{"type": "Image", "fillAmount": 0.5}]}]},
        {"name": "Banner", "components": [
            {"type": "CanvasGroup", "alpha": 0},
            {"type": "Animator", "_controller": {"asset": "Banner"}},
            {"type": "UI_LevelUp", "_levelUpAnimator": {"ref": "Banner", "component": "Animator"},
             "_canvasGroup": {"ref": "Banner", "component": "CanvasGroup"}}]},
        {"name": "Building", "components": [{"type": "ExperienceController",
            "_lockObject": {"ref": "Building/Lock"}, "_openFromLevelIndex": 1, "_moneyCollector": {"ref": "Building/Pad", "component": "Demo_MoneyCollector"}}],
         "children": [{"name": "Lock"}, {"name": "Pad", "active": false, "components": [{"type": "Demo_MoneyCollector", "_resource": {"asset": "Money"}, "_neededValue": {"useValue": true, "_value": 100}}]}]}
    ]})";
}

class ExperienceTest : public persistence_test::SaveWorld {
protected:
    std::vector<std::string> heard;  // what the test's own listeners of the manager heard
    platform::Ref<platform::SceneObject> saveSystem;

    void SetUp() override {
        SaveWorld::SetUp();
        auto& r = platform::TypeRegistry::Instance();
        RegisterGameTypes(r);
        r.Component<XpEventLog>("XpEventLog");
        LoadAssets(R"({"assets": [
            {"type": "Resource", "name": "Experience", "_id": "xp", "_icon": "icon_xp"},
            {"type": "Resource", "name": "Money", "_id": "money"},
            {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Experience"}, {"asset": "Money"}]},
            {"type": "RuntimeAnimatorController", "name": "Banner", "layers": [{"name": "Base", "defaultState": "Idle",
              "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Start", "length": 1}]}]}
        ]})");
    }

    // The start scene's save system, then the gameplay scene, as the game loads them: the manager
    // reads the saved XP only once the save system has loaded it.
    void Launch(const std::vector<int>& thresholds = {0, 100, 250}) {
        StartSaveSystem(false, 1.0f, kSubsystems);
        saveSystem.Reset(engine.FindObject("SaveSystem"));  // found while its scene is the active one
        BuildScene(XpScene(thresholds), 2);
        Frames(1);  // start hooks
        XPManager& xp = Levels();
        xp.OnLevelChange.Subscribe(this, this,
                                   [this] { heard.push_back("change" + std::to_string(Index())); });
        xp.OnXpChange.Subscribe(this, this, [this] { heard.push_back("xpChange"); });
    }
    // The game ends: everything goes (the gameplay scene and the save system, which saves as it goes).
    void Quit() {
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        if (platform::SceneObject* save = saveSystem.Get()) engine.DestroyImmediate(*save);
        platform::AsyncFileWriter::Shared().Shutdown();
        heard.clear();
    }
    void WriteSave(int xp, const std::string& storedIndex) {
        WriteFile(SavePath(), R"({"gameData": {"resourceData": {"resources": {"xp": )" + std::to_string(xp) +
                                  R"(}}}, "lastSavedXpLevelIndex": )" + storedIndex + "}");
    }

    XPManager& Levels() { return *engine.FindObject("XP")->GetComponent<XPManager>(); }
    int Index() { return Levels().CurrentLevelIndex(); }
    Resource& Xp() { return Asset<Resource>("Experience"); }
    const std::vector<std::string>& SceneNotes() {
        return engine.FindObject("Log")->GetComponent<XpEventLog>()->notes;
    }
    platform::SceneObject& Hud(const char* child) {
        return engine.FindObject("HUD")->GetTransform().Find(child)->GetSceneObject();
    }
    std::string ProgressText() { return Hud("Progress").GetComponent<platform::TextLabel>()->Text(); }
    std::string LevelText() { return Hud("Level").GetComponent<platform::TextLabel>()->Text(); }
    float Fill() { return Hud("Fill").GetComponent<platform::Image>()->FillAmount(); }
    bool BuildingPart(const char* child) {
        return engine.FindObject("Building")->GetTransform().Find(child)->GetSceneObject().ActiveSelf();
    }
};

TEST_F(ExperienceTest, ABigGainClimbsEveryLevelInOrderWithTheLevelEventsBeforeTheXpEvent) {
    Launch();
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(LevelText(), "1");
    EXPECT_EQ(ProgressText(), "0/100");
    EXPECT_FLOAT_EQ(Fill(), 0) << "shown at once at the start, not animated from the image's own 0.5";
    EXPECT_TRUE(SceneNotes().empty()) << "a new game reaches no level at load";
    EXPECT_TRUE(BuildingPart("Lock"));
    EXPECT_FALSE(BuildingPart("Pad"));

    Xp().SetAmount(300);
    EXPECT_EQ(heard, (std::vector<std::string>{"change1", "change2", "xpChange"}));
    EXPECT_EQ(SceneNotes(), (std::vector<std::string>{"up1", "level", "up2", "level", "xp"}));
    EXPECT_EQ(Index(), 2);
    EXPECT_TRUE(Levels().IsLastLevel());
    EXPECT_EQ(Levels().GetNextLevelData(), nullptr);
    EXPECT_FALSE(BuildingPart("Lock")) << "the first level-up opened the building";
    EXPECT_TRUE(BuildingPart("Pad"));

    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["lastSavedXpLevelIndex"], 2);
    Seconds(0.5);
    EXPECT_EQ(LevelText(), "3");
    EXPECT_EQ(ProgressText(), "Max Level");
    EXPECT_FLOAT_EQ(Fill(), 1);

    // At the last level XP keeps adding up in the resource, and nothing is raised but the XP change.
    heard.clear();
    Xp().SetAmount(5000);
    EXPECT_EQ(heard, std::vector<std::string>{"xpChange"});
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(ProgressText(), "Max Level");
}

TEST_F(ExperienceTest, ProgressIsTheXpGainedSinceTheLevelAgainstWhatTheNextLevelNeeds) {
    WriteSave(180, "1");
    Launch();
    EXPECT_EQ(Index(), 1);
    EXPECT_TRUE(SceneNotes().empty()) << "a stored level is taken without its events";
    EXPECT_EQ(LevelText(), "2");
    EXPECT_EQ(ProgressText(), "80/150");
    EXPECT_NEAR(Fill(), 0.5333f, 1e-4);

    Xp().SetAmount(199);
    EXPECT_EQ(ProgressText(), "99/150");
    Frames(1);
    EXPECT_GT(Fill(), 0.5333f);
    EXPECT_LT(Fill(), 0.66f) << "the bar grows over a few frames";
    Seconds(0.2);
    EXPECT_NEAR(Fill(), 99.0f / 150.0f, 1e-5);
}

TEST_F(ExperienceTest, ALevelChangeEmptiesTheBarAtOnceAndGrowsItToTheNewProgress) {
    WriteSave(90, "0");
    Launch();
    EXPECT_FLOAT_EQ(Fill(), 0.9f);
    Xp().SetAmount(80);  // the bar shrinks, slowly
    Frames(1);
    ASSERT_GT(Fill(), 0.8f);
    const platform::Vec3 scale = Hud("Level").GetTransform().LocalScale();

    Xp().SetAmount(120);  // level 2 reached while the shrink still runs
    EXPECT_EQ(LevelText(), "2");
    EXPECT_EQ(ProgressText(), "20/150");
    EXPECT_FLOAT_EQ(Fill(), 0) << "emptied at once";
    float previous = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(Fill(), previous) << "frame " << i << ": the bar only grows from empty";
        EXPECT_LE(Fill(), 20.0f / 150.0f + 1e-5f) << "frame " << i;
        previous = Fill();
        if (i == 3) {
            EXPECT_NE(Hud("Level").GetTransform().LocalScale(), scale) << "the level number punches";
        }
    }
    EXPECT_NEAR(Fill(), 20.0f / 150.0f, 1e-5);
    EXPECT_EQ(Hud("Level").GetTransform().LocalScale(), scale) << "and ends at its own scale";
}

TEST_F(ExperienceTest, TheLevelIndexSurvivesARestartAndStoredXpBeyondItRaisesTheLevelsAtLoad) {
    Launch();
    Xp().SetAmount(150);
    EXPECT_EQ(Index(), 1);
    SaveManager::ForceSave();

    Quit();
    Launch();
    EXPECT_EQ(Xp().Amount(), 150);
    EXPECT_EQ(Index(), 1);
    EXPECT_TRUE(SceneNotes().empty()) << "the level the player had is not reached again";
    EXPECT_EQ(ProgressText(), "50/150");
    EXPECT_TRUE(BuildingPart("Pad")) << "the building the first level-up opened is still open";
    EXPECT_FALSE(BuildingPart("Lock"));

    // A save whose XP went past further thresholds (the table changed, or the XP was given while the
    // manager was away): those levels are reached at load, with their events, and saved.
    Quit();
    WriteSave(300, "0");
    Launch();

    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(SceneNotes(), (std::vector<std::string>{"up1", "up2"}));
    EXPECT_TRUE(Manager().IsDirty());
    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["lastSavedXpLevelIndex"], 2);
}

TEST_F(ExperienceTest, AStoredIndexOutsideTheLevelTableIsBroughtIntoItWithOneWarning) {
    struct Case {
        std::string stored;
        int xp;
        std::vector<int> thresholds;
        int index;
        int warnings;
        std::string progress;
    };
    const Case cases[] = {
        {"7", 120, {0, 100, 250}, 2, 1, "Max Level"},
        {"3000000000", 0, {0, 100, 250}, 2, 1, "Max Level"},  // clamped to an int first, then to the table
        {"-3", 40, {0, 100, 250}, 0, 1, "40/100"},
        {"-3", 120, {0, 100, 250}, 1, 1, "20/150"},  // into the table, then up to where the XP is
        {"2", 0, {0, 100, 250}, 2, 0, "Max Level"},  // the last level itself is in the table
        {"4", 10, {}, 0, 1, "Max Level"},            // no table at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " with " + std::to_string(c.thresholds.size()) + " levels");
        Quit();
        WriteSave(c.xp, c.stored);
        log.Clear();
        Launch(c.thresholds);
        EXPECT_EQ(Index(), c.index);
        EXPECT_EQ(log.Warnings("The saved XP level index"), c.warnings);
        EXPECT_EQ(ProgressText(), c.progress);
        Xp().SetAmount(c.xp + 1000);  // and play goes on
        EXPECT_EQ(Index(), c.thresholds.empty() ? 0 : 2);
    }
}

TEST_F(ExperienceTest, TheBannerShowsItselfAndPlaysItsAnimationAtEveryLevelChange) {
    Launch();
    platform::SceneObject& banner = *engine.FindObject("Banner");
    auto& group = *banner.GetComponent<platform::CanvasGroup>();
    auto& animator = *banner.GetComponent<platform::Animator>();
    EXPECT_FLOAT_EQ(group.Alpha(), 0);
    EXPECT_TRUE(animator.IsInState("Idle"));

    Xp().SetAmount(100);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_TRUE(animator.IsInState("Start"));

    // Hidden and with its animator off (as the banner's own animation may leave it): the next level
    // shows it again and switches the animator on, which plays its default state.
    group.SetAlpha(0);
    animator.SetEnabled(false);
    banner.SetActive(false);
    Xp().SetAmount(250);
    EXPECT_TRUE(banner.ActiveSelf());
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_TRUE(animator.IsEnabled());
}

TEST_F(ExperienceTest, EveryLoopIntervalOfStagesSharesOneEnvironmentAndTheEnvironmentsComeRound) {
    struct Case {
        int loopInterval;
        int environments;
        std::vector<std::pair<int, int>> stageToShown;  // -1: nothing changes
    };
    const Case cases[] = {
        {3, 2, {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 0}, {7, 0}, {9, 1}}},
        {0, 2, {{0, 0}, {4, 0}}},           // no interval: always the first
        {1, 3, {{2, 2}, {3, 0}, {-1, 2}}},  // a negative stage still names an environment that exists
        {2, 0, {{1, -1}}},                  // none to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.loopInterval) + ", " + std::to_string(c.environments) +
                     " environments");
        std::string refs, objects;
        for (int e = 0; e < c.environments; ++e) {
            const std::string name = "Look" + std::to_string(e);
            refs += (e ? "," : "") + std::string(R"({"ref": ")") + name + R"("})";
            objects += R"(, {"name": ")" + name + R"("})";
        }
        BuildScene(R"({"objects": [{"name": "City", "components": [{"type": "EnvironmentChanger",
                     "_loopInterval": )" +
                   std::to_string(c.loopInterval) + R"(, "_environments": [)" + refs + "]}]}" + objects +
                   "]}");
        auto& changer = *engine.FindObject("City")->GetComponent<EnvironmentChanger>();
        // Called as a stage's scene event calls it: by name, with the stage index.
        const platform::TypeInfo& type = *platform::TypeRegistry::Instance().TypeOf(changer);
        const platform::OperationInfo& change = *type.FindOperation("ChangeEnvironment");
        for (auto [stage, shown] : c.stageToShown) {
            const platform::Json argument = stage;
            change.call(type.InstanceFor(&change, &changer), &argument);
            for (int e = 0; e < c.environments; ++e)
                EXPECT_EQ(engine.FindObject("Look" + std::to_string(e))->ActiveSelf(), e == shown)
                    << "stage " << stage << ", environment " << e;
        }
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
    }
}

}  // namespace
