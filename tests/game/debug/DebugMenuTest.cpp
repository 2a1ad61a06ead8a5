// The testers' debug menu in the real start and gameplay scenes, played headless and pressed through
// the overlay as a tester's finger would: the time scale field, the resource rows and their amounts
// remembered across launches, the frame-rate overlay, reloading and wiping the save.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "game/debug/Debug_UI_Menu.h"
#include "game/debug/Debug_UI_ResourceView.h"
#include "game/economy/Resource.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "support/TempDir.h"

namespace {

using platform::SceneObject;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugMenuTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;

    void TearDown() override {
        platform::Input::Reset();
        platform::ClearDataDirectoryOverride();
    }

    std::unique_ptr<app::Session> Launch() {
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        auto session = std::make_unique<app::Session>(o);
        EXPECT_TRUE(session->Start());
        // The start scene hands over to the gameplay scene; the menu came with the start scene.
        session->Engine().StepSeconds(0.5);
        return session;
    }
    std::filesystem::path SavePath() const { return dataDir / "SaveData"; }
    std::filesystem::path PreferencesPath() const { return dataDir / platform::KeyValueStore::kFileName; }
    // What the next launch would read: the preferences file itself, not the store in memory.
    std::string StoredSettings() const {
        return platform::KeyValueStore(PreferencesPath()).GetString(Debug_UI_Menu::SETTINGS_STORE_KEY);
    }
    void WriteSettings(const std::string& text) const {
        platform::KeyValueStore store(PreferencesPath());
        store.SetString(Debug_UI_Menu::SETTINGS_STORE_KEY, text);
        ASSERT_TRUE(store.Save());
    }

    static platform::Engine& Engine() { return platform::Engine::Current(); }
    static SceneObject* Find(const std::string& path) {
        SceneObject* debug = Engine().FindObject("Debug");
        if (!debug) return nullptr;
        platform::Transform* t = debug->GetTransform().Find(path);
        return t ? &t->GetSceneObject() : nullptr;
    }
    template <class T>
    static T* At(const std::string& path) {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static Debug_UI_Menu* Menu() { return Engine().FindFirst<Debug_UI_Menu>(true); }
    static Resource* Money() { return platform::AssetDatabase::Instance().Find<Resource>("Money"); }
    static Resource* Xp() { return platform::AssetDatabase::Instance().Find<Resource>("Experience"); }

    // A quick tap on the control, down in one frame and up in the next.
    static void Tap(const platform::Selectable& control) {
        const auto* rect = control.GetSceneObject().GetComponent<platform::RectTransform>();
        ASSERT_TRUE(rect);
        const platform::Vec2 at = rect->ScreenRect().Center();
        platform::Input::TouchDown(7, at);
        Engine().Step();
        platform::Input::TouchUp(7, at);
        Engine().Step();
    }
    static void Tap(const std::string& path) {
        auto* control = At<platform::Selectable>(path);
        ASSERT_TRUE(control) << path;
        Tap(*control);
    }
    static void PressF1() {
        platform::Input::KeyDown(platform::KeyCode::F1);
        Engine().Step();
        platform::Input::KeyUp(platform::KeyCode::F1);
        Engine().Step();
    }
    static Debug_UI_ResourceView* Row(const std::string& resourceId) {
        std::vector<Debug_UI_ResourceView*> rows;
        Engine().FindAll(rows, true);
        for (Debug_UI_ResourceView* row : rows)
            if (row->GetResource() && row->GetResource()->Id() == resourceId) return row;
        return nullptr;
    }
    // Rows shown for the first time start, and fall into place, in the frame after they appear.
    static void OpenResourcesTab() {
        PressF1();
        Tap("Panel/ResourcesTab");
        Engine().Step();
    }
    // The number in the frame-rate overlay's text.
    static int ShownFps(const platform::TextLabel& text) {
        const std::string& t = text.Text();
        EXPECT_TRUE(t.starts_with("FPS: ")) << t;
        return t.size() > 5 ? std::stoi(t.substr(5)) : -1;
    }
};

TEST_F(DebugMenuTest, TheKeyAndTheCornerButtonOpenAndCloseTheMenu) {
    auto session = Launch();
    SceneObject* panel = Find("Panel");
    ASSERT_TRUE(panel);
    auto* icon = At<platform::Image>("Opener/Icon");
    ASSERT_TRUE(icon);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(icon->Sprite(), "ring") << "the corner button's picture shows the menu closed";

    PressF1();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(icon->Sprite(), "close");
    PressF1();
    EXPECT_FALSE(panel->ActiveSelf());

    Tap("Opener");
    EXPECT_TRUE(panel->ActiveSelf()) << "a tap on the corner button opens it";
    Tap("Panel/Close");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(icon->Sprite(), "ring");
}

TEST_F(DebugMenuTest, TheTimeScaleFieldTakesNumbersAndIgnoresAnythingElse) {
    auto session = Launch();
    PressF1();
    auto* field = Menu()->TimeScaleInputField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Text(), "1") << "the field starts with the current time scale";

    struct Case {
        const char* text;
        float scale;  // the time scale afterwards
    };
    // Each case starts at time scale 1.5, so an ignored text leaves 1.5.
    const Case cases[] = {{"2", 2},      {" 0.25 ", 0.25f}, {"+3", 3},     {"0", 0},      {"abc", 1.5f},
                          {"", 1.5f},    {"2x", 1.5f},      {"1,5", 1.5f}, {"-1", 1.5f},  {"nan", 1.5f},
                          {"inf", 1.5f}, {"1e40", 1.5f},    {".", 1.5f},   {"--2", 1.5f}, {"+-2", 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->SetText("1.5");
        ASSERT_EQ(platform::Time::TimeScale(), 1.5f);
        field->SetText(c.text);
        EXPECT_EQ(platform::Time::TimeScale(), c.scale);
        EXPECT_EQ(field->Text(), c.text) << "the text stays as typed";
    }

    // The +1 button on 2 gives 3, and the game runs three times as fast at once.
    field->SetText("2");
    Tap("Panel/Main/Increment");
    EXPECT_EQ(field->Text(), "3");
    EXPECT_EQ(platform::Time::TimeScale(), 3.0f);
    const double before = platform::Time::GameTimeDouble();
    Engine().Step();
    EXPECT_NEAR(platform::Time::GameTimeDouble() - before, 3.0 / 60.0, 1e-9);
    field->SetText("abc");
    Tap("Panel/Main/Increment");
    EXPECT_EQ(field->Text(), "abc") << "+1 does nothing to a text that is no number";
    EXPECT_EQ(platform::Time::TimeScale(), 3.0f);
}

TEST_F(DebugMenuTest, TheFrameRateOverlayDividesByScaledTime) {
    auto session = Launch();
    PressF1();
    Tap("Panel/Main/FrameRate");
    auto* text = At<platform::TextLabel>("FPS");
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->GetSceneObject().ActiveInHierarchy());
    // Frames over their time, cut to a whole number: 31 frames in 0.5166 s may read 59.
    Engine().StepSeconds(1.2);
    EXPECT_NEAR(ShownFps(*text), 59.5, 0.5);

    Menu()->TimeScaleInputField()->SetText("2");
    Engine().StepSeconds(1.2);
    EXPECT_NEAR(ShownFps(*text), 29.5, 0.5) << "game time runs twice as fast as the frames";

    // Stopped time adds nothing up: the overlay keeps its last figure rather than dividing by zero.
    const std::string shown = text->Text();
    Menu()->TimeScaleInputField()->SetText("0");
    Engine().StepSeconds(1.2);
    EXPECT_EQ(text->Text(), shown);
}

TEST_F(DebugMenuTest, ResourceRowsAddWhatIsTypedAndRememberItAcrossLaunches) {
    {
        auto session = Launch();
        // A first launch fills every resource's row with the default amount, and remembers that.
        EXPECT_EQ(StoredSettings(), R"({"ResourcesAddAmounts":{"money":"1000","xp":"1000"}})");
        OpenResourcesTab();
        Debug_UI_ResourceView* money = Row("money");
        Debug_UI_ResourceView* xp = Row("xp");
        ASSERT_TRUE(money && xp);
        EXPECT_TRUE(money->GetSceneObject().ActiveInHierarchy());
        EXPECT_EQ(money->AmountInput()->Text(), "1000");

        struct Case {
            const char* typed;
            int before, after;
        };
        const Case cases[] = {{"1000", 5, 1005},
                              {"-50", 80, 30},
                              {"-50", 20, -30},
                              {"abc", 80, 80},
                              {"", 80, 80},
                              {"12abc", 80, 80},
                              {"99999999999", 80, 80},  // no int: nothing happens
                              {"2147483647", 10, INT_MAX},
                              {"-2147483648", -10, INT_MIN}};
        platform::Transform* add = money->GetSceneObject().GetTransform().Find("Add");
        ASSERT_TRUE(add && add->GetSceneObject().GetComponent<platform::Button>());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            Money()->SetAmount(c.before);
            money->AmountInput()->SetText(c.typed);
            Tap(*add->GetSceneObject().GetComponent<platform::Button>());
            EXPECT_EQ(Money()->Amount(), c.after);
        }
        money->AmountInput()->SetText("250");
        xp->AmountInput()->SetText("letters");
        EXPECT_EQ(StoredSettings(), R"({"ResourcesAddAmounts":{"money":"250","xp":"letters"}})")
            << "what is typed is stored as typed, at once";
        session->End();
    }
    {
        auto session = Launch();
        OpenResourcesTab();
        EXPECT_EQ(Row("money")->AmountInput()->Text(), "250");
        EXPECT_EQ(Row("xp")->AmountInput()->Text(), "letters");
    }
}

TEST_F(DebugMenuTest, EmptyOrDamagedSettingsGiveTheDefaults) {
    struct Case {
        const char* stored;
        const char* money;  // the money row's text
        const char* xp;
        const char* storedAfter;
    };
    const char* defaults = R"({"ResourcesAddAmounts":{"money":"1000","xp":"1000"}})";
    const Case cases[] = {
        {"", "1000", "1000", defaults},
        {"   ", "1000", "1000", defaults},
        {"null", "1000", "1000", defaults},
        {"{\"ResourcesAddAmounts\":{\"money\":\"5\"", "1000", "1000", defaults},  // cut short
        {"[1,2]", "1000", "1000", defaults},
        {"\"text\"", "1000", "1000", defaults},
        // A readable record is used as it is: resources it does not name get no amount.
        {"{}", "", "", "{}"},
        {R"({"ResourcesAddAmounts":null})", "", "", R"({"ResourcesAddAmounts":null})"},
        {R"({"ResourcesAddAmounts":[1]})", "", "", R"({"ResourcesAddAmounts":[1]})"},
        {R"({"ResourcesAddAmounts":{"money":7,"xp":{"a":1}},"other":1})", "7", "",
         R"({"ResourcesAddAmounts":{"money":7,"xp":{"a":1}},"other":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testsupport::TempDir dir;
        platform::SetDataDirectoryOverride(dir.Path());
        {
            platform::KeyValueStore store(dir / platform::KeyValueStore::kFileName);
            store.SetString(Debug_UI_Menu::SETTINGS_STORE_KEY, c.stored);
            ASSERT_TRUE(store.Save());
        }
        app::Options o;
        o.headless = true;
        o.dataDir = dir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        app::Session session(o);
        ASSERT_TRUE(session.Start());
        session.Engine().StepSeconds(0.2);
        ASSERT_TRUE(Row("money") && Row("xp"));
        EXPECT_EQ(Row("money")->AmountInput()->Text(), c.money);
        EXPECT_EQ(Row("xp")->AmountInput()->Text(), c.xp);
        EXPECT_EQ(platform::KeyValueStore(dir / platform::KeyValueStore::kFileName)
                      .GetString(Debug_UI_Menu::SETTINGS_STORE_KEY),
                  c.storedAfter);
        session.End();
    }
}

// Everything of the old session: the objects of the gameplay scene and those kept across scenes.
std::vector<platform::Ref<SceneObject>> EveryObject(platform::Engine& engine) {
    std::vector<platform::Ref<SceneObject>> all;
    std::vector<platform::Transform*> stack;
    for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (SceneObject* root : scene->Roots()) stack.push_back(&root->GetTransform());
    while (!stack.empty()) {
        platform::Transform* t = stack.back();
        stack.pop_back();
        all.emplace_back(&t->GetSceneObject());
        for (platform::Transform* child : t->Children()) stack.push_back(child);
    }
    return all;
}

TEST_F(DebugMenuTest, ReloadSavesFirstAndKeepsNothingOfTheOldScene) {
    auto session = Launch();
    ASSERT_EQ(Engine().ActiveScene().BuildIndex(), 2);
    const auto old = EveryObject(Engine());
    ASSERT_GT(old.size(), 100u);
    SaveManager* oldManager = SaveManager::Instance();
    ASSERT_TRUE(oldManager);

    Money()->SetAmount(777);
    PressF1();
    Tap("Panel/Main/Reload");
    Engine().StepSeconds(0.5);

    size_t left = 0;
    for (const auto& o : old) left += o ? 1 : 0;
    EXPECT_EQ(left, 0u) << "every object of the old session is gone, those kept across scenes too";
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 2) << "the start scene ran again and handed over";
    ASSERT_TRUE(SaveManager::Instance());
    EXPECT_NE(SaveManager::Instance(), oldManager);
    EXPECT_EQ(Money()->Amount(), 777) << "the reload saved first, and the new start read it back";
    ASSERT_TRUE(Find("Panel"));
    EXPECT_FALSE(Find("Panel")->ActiveSelf()) << "a new menu, closed";
    EXPECT_EQ(Engine().FindObject("Debug")->GetComponent<Debug_UI_Menu>(), Menu());
}

// The auto-save's interval in frames, returning right after the frame it last saved in, its background
// write finished but not yet seen by it. The money changes every frame, so there is always something
// to save.
int FramesBetweenAutoSaves(platform::Engine& engine) {
    Resource* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
    int uploads = 0;
    SaveManager::OnUpload.Subscribe(&uploads, &uploads, [&uploads] { ++uploads; });
    int since = -1, interval = -1;
    for (int frame = 0; frame < 600 && interval < 0; ++frame) {
        money->SetAmount(money->Amount() + 1);
        const int before = uploads;
        engine.Step();
        if (uploads == before) continue;
        // The write itself finishes now, as on a quick disk: headless frames would outrun it, and the
        // auto-save waits for it. The auto-save only sees it done in its next frame.
        platform::AsyncFileWriter::Shared().Shutdown();
        if (since >= 0) interval = frame - since;
        since = frame;
    }
    SaveManager::OnUpload.Unsubscribe(&uploads, &uploads);
    return interval;
}

TEST_F(DebugMenuTest, ReloadRightAfterAnAutoSaveBeganKeepsWhatChangedSince) {
    auto session = Launch();
    ASSERT_GT(FramesBetweenAutoSaves(Engine()), 0);
    // The auto-save has just handed its text to the background writer; this change came after.
    Money()->SetAmount(4242);
    Menu()->ReloadApplication();
    Engine().StepSeconds(0.5);
    EXPECT_EQ(Money()->Amount(), 4242);
}

TEST_F(DebugMenuTest, WipeKeepsTheOldSaveAsideStartsANewGameAndKeepsTheTypedAmounts) {
    {
        auto session = Launch();
        Money()->SetAmount(500);
        SaveManager::ForceSave();
        SaveManager::ForceSave();  // a backup beside the save
        OpenResourcesTab();
        Row("money")->AmountInput()->SetText("33");
        // The wipe comes one frame before the auto-save is due, and the money is still changing:
        // the old session must write nothing after it.
        const int interval = FramesBetweenAutoSaves(Engine());
        ASSERT_GT(interval, 1);
        for (int i = 0; i < interval - 1; ++i) {
            Money()->SetAmount(500 + i);
            Engine().Step();
        }
        platform::AsyncFileWriter::Shared().Shutdown();
        const std::string lastSave = ReadAll(SavePath());
        ASSERT_NE(lastSave.find("\"money\""), std::string::npos);
        Menu()->ClearApplicationData();
        Engine().StepSeconds(0.5);
        platform::AsyncFileWriter::Shared().Shutdown();

        EXPECT_EQ(Money()->Amount(), 0) << "a new game";
        EXPECT_EQ(Row("money")->AmountInput()->Text(), "33") << "the typed amounts are not part of the save";
        std::vector<std::filesystem::path> wiped;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.Path()))
            if (entry.path().filename().string().starts_with("SaveData.wiped-"))
                wiped.push_back(entry.path());
        ASSERT_EQ(wiped.size(), 1u) << "the old save is kept aside";
        EXPECT_EQ(ReadAll(wiped[0]), lastSave);
        EXPECT_FALSE(std::filesystem::exists(dataDir / "SaveData.bak")) << "it would bring the old game back";
        session->End();
    }
    const auto save = nlohmann::json::parse(ReadAll(SavePath()));
    EXPECT_EQ(save["gameData"]["resourceData"]["resources"]["money"], 0);
    auto session = Launch();
    EXPECT_EQ(Money()->Amount(), 0) << "the next launch goes on with the new game";
}

}  // namespace
