// The real gameplay scene, reached from the start scene as a player reaches it: the officer walks
// where the stick points (relative to the camera), the station's walls and furniture stop him, his
// steps are heard and the HUD shows the money. The whole station is laid out and wired in data: a
// player who serves the giving counter, works a table, delivers, cashes in and buys keeps it all
// across restarts.
#include <gtest/gtest.h>

#include <fstream>
#include <glm/geometric.hpp>
#include <set>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "game/economy/Resource.h"
#include "game/economy/ResourceCollectorSaveHandler.h"
#include "game/foundation/GameplayCounters.h"
#include "game/movement/player/Player.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/UnlockableObject.h"
#include "game/progression/Stat.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "game/progression/XPManager.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/stacks/MoneyStackSaver.h"
#include "game/stacks/ShieldObject.h"
#include "game/station/AssistantManager.h"
#include "game/station/Assistants.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ExchangeTableUpgradeHandler.h"
#include "game/station/Policeman.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarPoint.h"
#include "game/vehicles/CarPointFinder.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataDirectory.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using platform::Vec3;

class GameplaySceneTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::unique_ptr<app::Session> session;
    platform::SceneObject* officer = nullptr;

    void SetUp() override { StartSession(); }
    void TearDown() override {
        EndSession();
        platform::ClearDataDirectoryOverride();
    }
    // A launch of the game on the test's data directory, played until the station is open.
    void StartSession() {
        platform::Input::Reset();
        platform::JoystickState::Reset();
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        session = std::make_unique<app::Session>(o);
        ASSERT_TRUE(session->Start());
        Engine().StepSeconds(1);  // the start scene hands over to the gameplay scene
        officer = Engine().FindObject("Officer");
        ASSERT_TRUE(officer) << "the gameplay scene is loaded";
    }
    void EndSession() {
        platform::JoystickState::Reset();
        if (session) session->End();
        session.reset();
        officer = nullptr;
    }
    platform::Engine& Engine() { return session->Engine(); }
    Vec3 OfficerPosition() const { return officer->GetTransform().Position(); }

    platform::Transform* Find(const std::string& root, const std::string& path) {
        platform::SceneObject* r = Engine().FindObject(root);
        return r ? r->GetTransform().Find(path) : nullptr;
    }
    platform::SceneObject* FindObject(const std::string& root, const std::string& path) {
        platform::Transform* t = Find(root, path);
        return t ? &t->GetSceneObject() : nullptr;
    }
    // By a path from a root object ("Station/Tables/Table_1").
    platform::SceneObject* At(const std::string& path) {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) return Engine().FindObject(path);
        return FindObject(path.substr(0, slash), path.substr(slash + 1));
    }
    template <class T>
    T* On(const std::string& path) {
        platform::SceneObject* o = At(path);
        EXPECT_TRUE(o) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Active(const std::string& path) {
        platform::SceneObject* o = At(path);
        return o && o->ActiveInHierarchy();
    }
    // The z of the inner face of the back wall.
    float BackWallFace() {
        platform::SceneObject* wall = FindObject("Environment", "WallBack");
        EXPECT_TRUE(wall);
        if (!wall) return 0;
        return wall->GetTransform().Position().z - wall->GetTransform().LossyScale().z * 0.5f;
    }

    // Steers the officer with the stick, as a player would, through the given points in turn (the
    // camera looks along +z, so the stick's axes are the floor's). False if he got stuck on the way.
    bool WalkTo(std::initializer_list<Vec3> points) {
        for (const Vec3 target : points) {
            bool arrived = false;
            for (int i = 0; i < 60 * 12 && !arrived; ++i) {
                const Vec3 p = OfficerPosition();
                const platform::Vec2 d(target.x - p.x, target.z - p.z);
                const float left = glm::length(d);
                if (left < 0.15f) {
                    arrived = true;
                    break;
                }
                // Slows down for the last step so he stops on the spot rather than beyond it.
                const float push = left < 0.6f ? 0.4f : 1.0f;
                platform::JoystickState::SetExternal(d / left * push);
                Engine().Step();
            }
            if (!arrived) {
                platform::JoystickState::ClearExternal();
                ADD_FAILURE() << "stuck at " << OfficerPosition().x << ", " << OfficerPosition().z
                              << " on the way to " << target.x << ", " << target.z;
                return false;
            }
        }
        platform::JoystickState::ClearExternal();
        Engine().Step();
        return true;
    }
    // Runs frames until the condition holds (true) or the time is up (false).
    template <class Condition>
    bool Until(Condition&& condition, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (condition()) return true;
            Engine().Step();
        }
        return condition();
    }
    Resource& Money() { return *platform::AssetDatabase::Instance().Find<Resource>("Money"); }
    ShieldObjectStack& Carried() { return *On<ShieldObjectStack>("Officer/Stack"); }
    int CarriedWhere(bool restored) {
        int n = 0;
        for (int i = 0; i < Carried().ObjectCount(); ++i)
            n += Carried().ObjectAt(i)->IsRestored() == restored;
        return n;
    }
    MoneyStack& Pile() { return *On<MoneyStack>("Station/ReceivingCounter/MoneyPile"); }
    int PileValue() {
        int sum = 0;
        for (int i = 0; i < Pile().ObjectCount(); ++i) sum += Pile().ObjectAt(i)->Value();
        return sum;
    }
    static int Plays(const std::string& clip) {
        int n = 0;
        for (const platform::NullMixer::Record& r : platform::Audio::Null().Plays().All())
            n += r.clip == clip;
        return n;
    }
    template <class T>
    std::vector<T*> All(bool includeInactive) {
        std::vector<T*> found;
        Engine().FindAll<T>(found, includeInactive);
        return found;
    }

    // The places, where standing at the centre is inside.
    static Vec3 ServingSpot() { return {-4.6f, 0, 3.6f}; }
    static Vec3 DropSpot() { return {-5.5f, 0, 9.2f}; }
    static Vec3 PickSpot() { return {-3.3f, 0, 9.2f}; }
    static Vec3 DeliverySpot() { return {3.5f, 0, 3.6f}; }
    static Vec3 CashierSpot() { return {5.8f, 0, 3.6f}; }
    static Vec3 PileSpot() { return {1.9f, 0, 0.8f}; }
    static Vec3 Table2PadSpot() { return {0, 0, 9.2f}; }
    static Vec3 Table3PadSpot() { return {4.4f, 0, 9.2f}; }

    // One round of the shield loop by hand, up to the policemen's payment onto the pile: four broken
    // shields from the giving counter, repaired at the first table, delivered, paid for.
    void ServeOneRound() {
        ASSERT_TRUE(WalkTo({{-1.5f, 0, 4.2f}, ServingSpot()}));
        ASSERT_TRUE(Until([&] { return CarriedWhere(false) == 4; }, 40))
            << "four policemen handed over their shields";
        EXPECT_TRUE(On<Worker_BrokenShieldCollector>("Officer")->HasBrokenShieldOnStack());

        ASSERT_TRUE(WalkTo({{-6.3f, 0, 5.2f}, DropSpot()}));
        ASSERT_TRUE(Until([&] { return Carried().ObjectCount() == 0; }, 10)) << "the table took them all";
        ASSERT_TRUE(WalkTo({PickSpot()}));
        ASSERT_TRUE(Until([&] { return CarriedWhere(true) == 4; }, 20)) << "all four came back repaired";

        const int pileBefore = Pile().ObjectCount();
        ASSERT_TRUE(WalkTo({{-2.0f, 0, 5.3f}, {2.2f, 0, 5.3f}, DeliverySpot()}));
        ASSERT_TRUE(Until([&] { return Carried().ObjectCount() == 0; }, 10))
            << "laid on the receiving counter";
        ASSERT_TRUE(WalkTo({CashierSpot()}));
        ASSERT_TRUE(Until([&] { return Pile().ObjectCount() == pileBefore + 20; }, 30))
            << "four policemen paid five notes each";
    }
};

TEST_F(GameplaySceneTest, TheStickWalksTheOfficerAwayFromTheCameraUntilTheBackWallStopsHim) {
    const Vec3 start = OfficerPosition();
    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_TRUE(camera);
    platform::Audio::Null().Clear();

    platform::JoystickState::SetExternal({0, 1});
    Engine().StepSeconds(0.5);
    const Vec3 early = OfficerPosition();
    EXPECT_GT(early.z - start.z, 1.0f) << "up on the stick walks away from the camera (+z)";
    EXPECT_NEAR(early.x, start.x, 0.05f);
    // The station's shot frames the whole station, so on a phone it moves little; what it promises is
    // that he stays in view, clear of the screen's edges, wherever he walks.
    const auto inView = [&](Vec3 p) {
        const Vec3 s = camera->WorldToScreenPoint(p);
        const platform::Vec2 size = platform::Screen::Size();
        return s.z > 0 && s.x > 0.05f * size.x && s.x < 0.95f * size.x && s.y > 0.05f * size.y &&
               s.y < 0.95f * size.y;
    };
    EXPECT_TRUE(inView(early)) << "the camera keeps him in view";

    Engine().StepSeconds(4);
    const Vec3 atWall = OfficerPosition();
    Engine().StepSeconds(1);
    const Vec3 later = OfficerPosition();
    const float face = BackWallFace();
    EXPECT_LT(atWall.z, face) << "he never passes into the wall";
    EXPECT_GT(atWall.z, face - 0.6f) << "he walked all the way to it";
    EXPECT_NEAR(later.z, atWall.z, 0.02f) << "pushing on does not move him through it";
    EXPECT_NEAR(later.y, 0, 0.05f) << "on the floor";
    EXPECT_TRUE(inView(atWall)) << "in view at the back wall too";

    // The walk was heard, step by step, at a quiet volume.
    int steps = 0;
    for (const platform::NullMixer::Record& r : platform::Audio::Null().Plays().All()) {
        if (r.clip != "sfx_footstep") continue;
        ++steps;
        EXPECT_LT(r.volume, 0.5f);
    }
    EXPECT_GE(steps, 8) << "footsteps while walking for a few seconds";

    // Let go: he stands, and the steps stop.
    platform::JoystickState::ClearExternal();
    Engine().StepSeconds(0.5);
    const Vec3 stood = OfficerPosition();
    const uint64_t playsWhileStanding = platform::Audio::Null().Plays().Total();
    Engine().StepSeconds(1);
    EXPECT_NEAR(glm::distance(OfficerPosition(), stood), 0, 1e-3f);
    EXPECT_EQ(platform::Audio::Null().Plays().Total(), playsWhileStanding) << "no steps standing still";
}

TEST_F(GameplaySceneTest, TheFurnitureBlocksHimLikeTheWalls) {
    // Each piece in turn: walk at it from the floor's middle lane and stop short of its mesh.
    struct Case {
        const char* name;
        platform::Vec2 stick;
    };
    for (const Case c : {Case{"GivingCounter/Desk", {-1, 0}}, Case{"ReceivingCounter/Desk", {1, 0}}}) {
        SCOPED_TRACE(c.name);
        platform::SceneObject* piece = FindObject("Station", c.name);
        ASSERT_TRUE(piece);
        const Vec3 centre = piece->GetTransform().Position();
        const Vec3 half = piece->GetTransform().LossyScale() * 0.5f;
        // Line up with the piece along z first, then walk at it along x.
        platform::JoystickState::SetExternal({0, OfficerPosition().z < centre.z ? 1.f : -1.f});
        for (int i = 0; i < 300 && std::abs(OfficerPosition().z - centre.z) > 0.1f; ++i) Engine().Step();
        platform::JoystickState::SetExternal(c.stick);
        Engine().StepSeconds(3);
        const Vec3 p = OfficerPosition();
        EXPECT_GT(std::abs(p.x - centre.x), half.x) << "outside the counter's box";
        EXPECT_LT(std::abs(p.x - centre.x), half.x + 0.6f) << "walked up to it";
    }
}

TEST_F(GameplaySceneTest, TheHudShowsTheMoneyAbbreviated) {
    platform::SceneObject* amount = FindObject("HUD", "Money/Amount");
    ASSERT_TRUE(amount);
    const platform::TextLabel* text = amount->GetComponent<platform::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "0");
    auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
    ASSERT_TRUE(money);
    money->SetAmount(1500);
    Engine().Step();
    EXPECT_EQ(text->Text(), "1.5K");
}

TEST_F(GameplaySceneTest, TheStationOpensCleanlyWithOneTableWorkingAndEverythingElseForSale) {
    // A second launch, watched from its first line.
    EndSession();
    testing_support::LogCapture log;
    StartSession();
    Engine().StepSeconds(10);
    EXPECT_EQ(log.Warnings(), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.Texts());

    const auto* surface = On<platform::NavMeshSurface>("Navigation");
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->HasNavMesh());
    EXPECT_GT(surface->PolygonCount(), 0);

    ASSERT_TRUE(AssistantManager::Instance());
    ASSERT_EQ(AssistantManager::Instance()->ExchangeTables().size(), 1u) << "one table works from the start";
    EXPECT_EQ(AssistantManager::Instance()->ExchangeTables()[0].Get(),
              On<ExchangeTable>("Station/Tables/Table_1"));
    for (const char* table : {"Station/Tables/Table_2", "Station/Tables/Table_3"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(Active(std::string(table) + "/Table"));
        EXPECT_TRUE(Active(std::string(table) + "/Pad")) << "for sale";
    }
    EXPECT_TRUE(All<Assistant_BrokenShieldTaker>(false).empty()) << "no assistant is hired yet";
    EXPECT_TRUE(All<Assistant_RestoredShieldProvider>(false).empty());
    EXPECT_TRUE(All<Cashier>(false).empty());
    EXPECT_EQ(All<Assistant_BrokenShieldTaker>(true).size(), 1u) << "but each stands ready to be hired";
    EXPECT_EQ(All<Assistant_RestoredShieldProvider>(true).size(), 1u);
    EXPECT_EQ(All<Cashier>(true).size(), 1u);
    for (const char* locked : {"City/Jail/Plot", "City/Parking/Plot"}) EXPECT_TRUE(Active(locked)) << locked;
    EXPECT_FALSE(Active("City/Jail/Building"));

    // Policemen came in and wait at the giving counter: a few, never a crowd.
    int waiting = 0;
    for (platform::SceneObject* root : Engine().ActiveScene().Roots())
        waiting += root->ActiveSelf() && root->GetComponent<Policeman>();
    EXPECT_GE(waiting, 2);
    EXPECT_LE(waiting, 4);
}

TEST_F(GameplaySceneTest, EveryThingThatIsSavedHasAKeyOfItsOwn) {
    std::set<std::string> keys;
    auto add = [&](const std::string& key, const char* what) {
        EXPECT_FALSE(key.empty()) << what;
        EXPECT_TRUE(keys.insert(key).second) << what << " key '" << key << "' is used twice";
    };
    for (auto* u : All<UnlockableObject>(true)) add(u->DatabaseId(), "unlock");
    for (auto* h : All<ResourceCollectorSaveHandler>(true)) add(h->DatabaseKey(), "pad");
    for (auto* h : All<ExchangeTableUpgradeHandler>(true)) add(h->SaveKey(), "table level");
    for (auto* s : All<MoneyStackSaver>(true)) add(s->SaveKey(), "money pile");
    // Every pad sells something: each completion event has a target.
    EXPECT_EQ(All<ResourceCollectorSaveHandler>(true).size(), All<Demo_MoneyCollector>(true).size());
    EXPECT_GE(All<Demo_MoneyCollector>(true).size(), 11u) << "tables, table levels, three hires";
}

TEST_F(GameplaySceneTest, AShiftFromTheFirstShieldToTheFirstPurchaseIsKeptAcrossRestarts) {
    ASSERT_EQ(Money().Amount(), 0);
    // A new game lays a few welcome notes on the pile: enough for the nearest table, bought within
    // seconds of the start.
    EXPECT_EQ(PileValue(), 130);
    ASSERT_TRUE(WalkTo({{0, 0, -1.0f}, PileSpot()}));
    ASSERT_TRUE(Until([&] { return Money().Amount() == 130; }, 3)) << "the pile comes to him";
    auto* pad = On<Demo_MoneyCollector>("Station/Tables/Table_2/Pad");
    ASSERT_TRUE(pad);
    ASSERT_EQ(pad->NeededValue(), 125);
    ASSERT_TRUE(WalkTo({{0.5f, 0, 5.3f}, Table2PadSpot()}));
    ASSERT_TRUE(Until([&] { return Active("Station/Tables/Table_2/Table"); }, 10)) << "bought";
    EXPECT_EQ(Plays("sfx_purchase"), 1) << "a purchase is heard";
    EXPECT_EQ(Money().Amount(), 5);
    EXPECT_FALSE(Active("Station/Tables/Table_2/Pad"));
    EXPECT_EQ(AssistantManager::Instance()->ExchangeTables().size(), 2u) << "the new table takes work";

    // A round is paid for but left lying on the pile when the game ends.
    ServeOneRound();
    if (HasFatalFailure()) return;
    Engine().StepSeconds(0.6);  // the last notes land
    ASSERT_EQ(PileValue(), 100);
    EndSession();

    StartSession();
    EXPECT_EQ(Money().Amount(), 5);
    EXPECT_EQ(PileValue(), 100) << "the pile is where it was, and no second welcome";
    EXPECT_TRUE(Active("Station/Tables/Table_2/Table")) << "still bought";
    EXPECT_FALSE(Active("Station/Tables/Table_2/Pad"));
    EXPECT_EQ(AssistantManager::Instance()->ExchangeTables().size(), 2u);

    // The third table costs more than he has: he pays what he has, and the pad keeps it.
    ASSERT_TRUE(WalkTo({{0, 0, -1.0f}, PileSpot()}));
    ASSERT_TRUE(Until([&] { return Money().Amount() == 105; }, 3));
    auto* third = On<Demo_MoneyCollector>("Station/Tables/Table_3/Pad");
    ASSERT_TRUE(third);
    ASSERT_TRUE(WalkTo({{2.6f, 0, 5.3f}, Table3PadSpot()}));
    ASSERT_TRUE(Until([&] { return Money().Amount() == 0 && third->PendingValue() == 0; }, 10));
    EXPECT_EQ(third->CurrentValue(), 105);
    Engine().StepSeconds(0.5);
    EndSession();

    StartSession();
    EXPECT_EQ(Money().Amount(), 0);
    EXPECT_EQ(On<Demo_MoneyCollector>("Station/Tables/Table_3/Pad")->CurrentValue(), 105)
        << "the pad keeps what was paid";
    EXPECT_FALSE(Active("Station/Tables/Table_3/Table"));
}

TEST_F(GameplaySceneTest, TheUpgradesButtonOpensTheMenuWhoseRowsBuyStatsTheOfficerUses) {
    auto tap = [&](const std::string& path) {
        auto* rect = On<platform::RectTransform>(path);
        ASSERT_TRUE(rect);
        const platform::Vec2 at = rect->ScreenRect().Center();
        platform::Input::TouchDown(1, at);
        Engine().Step();
        platform::Input::TouchUp(1, at);
        Engine().StepSeconds(0.1);
    };
    ASSERT_FALSE(Active("HUD/UpgradeMenu")) << "closed at start";
    tap("HUD/UpgradesButton");
    ASSERT_TRUE(Active("HUD/UpgradeMenu"));
    platform::Transform* rows = Find("HUD", "UpgradeMenu/Rows");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Children().size(), 3u) << "a row per stat";
    // The rows stand one below the other inside the panel.
    const platform::Rect panel = On<platform::RectTransform>("HUD/UpgradeMenu")->ScreenRect();
    float above = panel.y + panel.height;
    for (platform::Transform* row : rows->Children()) {
        const platform::Rect r = row->GetSceneObject().GetComponent<platform::RectTransform>()->ScreenRect();
        EXPECT_LE(r.y + r.height, above + 0.5f);
        EXPECT_GE(r.y, panel.y);
        above = r.y;
    }

    // Carry capacity is the second stat: bought, the officer carries six.
    ASSERT_EQ(On<Worker_BrokenShieldCollector>("Officer")->Capacity(), 4);
    Money().SetAmount(100);
    Engine().Step();
    platform::SceneObject& row = rows->Children()[1]->GetSceneObject();
    const platform::TextLabel* label =
        row.GetTransform().Find("Label")->GetSceneObject().GetComponent<platform::Text>();
    ASSERT_EQ(label->Text(), "Carry capacity");
    const platform::Rect buy = row.GetTransform()
                                   .Find("Button")
                                   ->GetSceneObject()
                                   .GetComponent<platform::RectTransform>()
                                   ->ScreenRect();
    platform::Input::TouchDown(1, buy.Center());
    Engine().Step();
    platform::Input::TouchUp(1, buy.Center());
    Engine().StepSeconds(0.1);
    EXPECT_EQ(Money().Amount(), 0);
    EXPECT_EQ(On<Worker_BrokenShieldCollector>("Officer")->Capacity(), 6);
    EXPECT_EQ(On<Worker_RestoredShieldCollector>("Officer")->Capacity(), 6);
    EXPECT_EQ(On<Player>("Officer")->Capacity(), 6);

    tap("HUD/UpgradeMenu/Close");
    EXPECT_FALSE(Active("HUD/UpgradeMenu"));
}

TEST_F(GameplaySceneTest, TheOfficerWalksAtTheSpeedOfHisSpeedStat) {
    auto* speed = platform::AssetDatabase::Instance().Find<StatSystem::Stat>("OfficerSpeed");
    ASSERT_TRUE(speed);
    auto pace = [&] {
        const Vec3 from = OfficerPosition();
        platform::JoystickState::SetExternal({1, 0});
        Engine().StepSeconds(0.5);
        const Vec3 to = OfficerPosition();
        platform::JoystickState::ClearExternal();
        Engine().StepSeconds(0.3);
        return glm::distance(from, to) / 0.5f;
    };
    ASSERT_TRUE(WalkTo({{-4, 0, -1}}));
    Engine().StepSeconds(0.5);
    const float base = pace();
    speed->SetValue(speed->Value() * 1.3f);
    ASSERT_TRUE(WalkTo({{-4, 0, -1}}));
    Engine().StepSeconds(0.5);
    EXPECT_NEAR(pace() / base, 1.3f, 0.08f);
}

TEST_F(GameplaySceneTest, HiredHandsRunTheStationWhileTheOfficerStandsAside) {
    EndSession();
    {
        nlohmann::ordered_json doc;
        for (const char* hire : {"unlock_cashier", "unlock_taker", "unlock_provider"})
            doc[hire] = {{"unlocked", true}};
        std::ofstream(dataDir.Path() / "SaveData", std::ios::binary) << doc.dump(2);
    }
    StartSession();
    EXPECT_FALSE(Active("Station/Hires/Taker/Pad"));
    EXPECT_EQ(All<Assistant_BrokenShieldTaker>(false).size(), 1u);
    EXPECT_EQ(All<Assistant_RestoredShieldProvider>(false).size(), 1u);
    EXPECT_EQ(All<Cashier>(false).size(), 1u);
    // The officer stays where he starts, away from every zone.
    ASSERT_TRUE(Until([&] { return PileValue() >= 100; }, 120))
        << "shields went round from the giving counter to payment without him";
    EXPECT_EQ(Carried().ObjectCount(), 0);
}

}  // namespace

// The car chase by hand, as a player plays it: the parking's pad sells the car, the officer gets in,
// drives out into the city, rams an enemy car until it explodes, catches its criminals, drives back
// to the stop, gets out with his row, buys the jail the new level opened and walks the row in; the
// prisoners pay onto the jail's pile. Level, stage, pile and purchases are kept across a restart.
class GameplayCityTest : public GameplaySceneTest {
protected:
    Car& PoliceCar() { return *On<Car>("City/PoliceCar"); }
    Vec3 CarPosition() { return At("City/PoliceCar")->GetTransform().Position(); }
    // Steers the car at the target until it is within `reach` (true) or the time is up.
    bool DriveTo(Vec3 target, float reach, double seconds = 20) {
        const bool there = Until(
            [&] {
                const Vec3 p = CarPosition();
                const platform::Vec2 d(target.x - p.x, target.z - p.z);
                if (glm::length(d) < reach) return true;
                platform::JoystickState::SetExternal(d / glm::length(d));
                return false;
            },
            seconds);
        platform::JoystickState::ClearExternal();
        return there;
    }
    const GameplayCounters& Counters() { return GameplayCounters::Get(); }
};

TEST_F(GameplayCityTest, ThePlayerBuysTheCarRamsACarJailsItsCriminalsAndKeepsItAll) {
    testing_support::LogCapture log;
    Money().SetAmount(200);
    ASSERT_FALSE(Active("City/PoliceCar")) << "the car is for sale";
    ASSERT_TRUE(WalkTo({{0, 0, -8.5f}, {-9.5f, 0, -6.5f}, {-12.5f, 0, -4.5f}}));
    ASSERT_TRUE(Until([&] { return Active("City/PoliceCar"); }, 10)) << "bought with the parking's pad";
    EXPECT_EQ(Money().Amount(), 140);
    EXPECT_FALSE(Active("City/Parking/Plot"));

    // Into the get-in zone beside the driver's door: in after a short wait.
    ASSERT_TRUE(WalkTo({{-9.9f, 0, -2.0f}, {-9.9f, 0, 1.6f}}));
    ASSERT_TRUE(Until([&] { return PoliceCar().IsDriven() && !officer->ActiveSelf(); }, 4))
        << "the officer jumped into the car";

    // Out of the parking, down the access road and onto the avenue.
    ASSERT_TRUE(DriveTo({-12.5f, 0, -22}, 2)) << "stuck at " << CarPosition().x << ", " << CarPosition().z;
    const Vec3 camera = At("MainCamera")->GetTransform().Position() - CarPosition();
    EXPECT_LT(glm::length(camera - Vec3(0, 24, -18)), 1.5f)
        << "the car camera follows the car, higher than the officer's: " << camera.x << ", " << camera.y
        << ", " << camera.z;
    auto* spawner = EnemyCarSpawner::Instance();
    ASSERT_TRUE(spawner);
    ASSERT_EQ(spawner->CurrentEnemyCount(), 2) << "the first stage's two cars roam the roads";

    // Chase the nearest car until it dies.
    EnemyCar* target = nullptr;
    float best = 1e9f;
    for (const auto& car : spawner->EnemyCars()) {
        const float d = glm::length(car->GetTransform().Position() - CarPosition());
        if (d < best) best = d, target = car.Get();
    }
    ASSERT_TRUE(target);
    platform::Ref<EnemyCar> chased(target);
    const bool dead = Until(
        [&] {
            if (!chased || chased->IsDead()) return true;
            const Vec3 p = CarPosition(), q = chased->GetTransform().Position();
            const platform::Vec2 d(q.x - p.x, q.z - p.z);
            platform::JoystickState::SetExternal(d / std::max(glm::length(d), 1e-3f));
            return false;
        },
        60);
    platform::JoystickState::ClearExternal();
    ASSERT_TRUE(dead) << "rams " << Counters().rams << ", car at " << CarPosition().x << ", "
                      << CarPosition().z;
    EXPECT_EQ(Counters().enemyCarsDestroyed, 1);
    ASSERT_TRUE(Until([&] { return PrisonerResourceManager::Instance()->GetPrisonerCount() == 2; }, 4))
        << "both criminals flew into the car";
    EXPECT_EQ(XPManager::Instance()->CurrentLevelIndex(), 1) << "20 XP: the second level";
    EXPECT_EQ(Plays("sfx_level_up"), 1) << "a level-up is heard";
    EXPECT_TRUE(Active("City/Jail/Plot/Pad")) << "the second level opened the jail's pad";
    EXPECT_EQ(static_cast<platform::TextLabel*>(On<platform::Text>("HUD/Prisoners/Count"))->Text(), "2/2");

    // Back to the stop: the officer gets out and his row forms behind him.
    ASSERT_TRUE(DriveTo({-12.5f, 0, -20}, 3, 30));
    ASSERT_TRUE(DriveTo({-12.5f, 0, 1.5f}, 1.5f, 20));
    ASSERT_TRUE(Until([&] { return officer->ActiveSelf() && !PoliceCar().IsDriven(); }, 4))
        << "out at the stop";
    auto* row = On<RowDirector>("Officer");
    ASSERT_TRUE(Until([&] { return row->PrisonerCount() == 2; }, 5)) << "released into his row";

    // The jail, bought on its pad, takes the row; each prisoner pays onto its pile.
    ASSERT_TRUE(WalkTo({{-8.5f, 0, -8.5f}, {8.5f, 0, -8.5f}, {12.5f, 0, 0.8f}}));
    ASSERT_TRUE(Until([&] { return Active("City/Jail/Building"); }, 10)) << "the jail is built";
    EXPECT_EQ(Money().Amount(), 60);
    ASSERT_TRUE(WalkTo({{13.1f, 0, -0.3f}}));
    ASSERT_TRUE(Until([&] { return Counters().prisonersJailed == 2; }, 30)) << "both walked in";
    auto* pile = On<MoneyStack>("City/Jail/Building/Pile");
    EXPECT_TRUE(Until([&] { return pile->ObjectCount() == 6; }, 10)) << "three notes each";
    EXPECT_EQ(log.Warnings(), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.Texts());
    Engine().StepSeconds(0.5);
    EndSession();

    StartSession();
    EXPECT_TRUE(Active("City/PoliceCar"));
    EXPECT_TRUE(Active("City/Jail/Building"));
    EXPECT_FALSE(Active("City/Jail/Plot/Pad"));
    EXPECT_EQ(XPManager::Instance()->CurrentLevelIndex(), 1);
    EXPECT_GT(On<MoneyStack>("City/Jail/Building/Pile")->ObjectCount(), 0) << "the jail's pile is kept";
    EXPECT_EQ(EnemyCarSpawner::Instance()->CurrentEnemyCount(), 2) << "an unfinished stage starts over";
}

// The enemy cars roam the road network: every car keeps moving on from waypoint to waypoint, through
// the junctions and round the loops, and never leaves the roads.
TEST_F(GameplayCityTest, TheEnemyCarsRoamTheRoadsFromWaypointToWaypoint) {
    auto* spawner = EnemyCarSpawner::Instance();
    ASSERT_TRUE(spawner);
    ASSERT_EQ(spawner->CurrentEnemyCount(), 2);
    std::vector<platform::Ref<EnemyCar>> cars(spawner->EnemyCars().begin(), spawner->EnemyCars().end());
    std::vector<std::set<const CarPoint*>> visited(cars.size());
    // The ring (x -30..30, z -58..-18), its middle street and nothing else, with a car's half width
    // of slack for the corners.
    auto onRoad = [](Vec3 p) {
        const bool inRing = p.x > -31.5f && p.x < 31.5f && p.z > -59.5f && p.z < -16.5f;
        const bool inBlock = (std::abs(p.x) > 5.5f && std::abs(p.x) < 20.5f) && p.z > -48.5f && p.z < -27.5f;
        return inRing && !inBlock;
    };
    for (int frame = 0; frame < 60 * 120; ++frame) {
        Engine().Step();
        for (size_t i = 0; i < cars.size(); ++i) {
            ASSERT_TRUE(cars[i]) << "car " << i << " is gone";
            const Vec3 p = cars[i]->GetTransform().Position();
            ASSERT_TRUE(onRoad(p)) << "car " << i << " left the roads at " << p.x << ", " << p.z;
            visited[i].insert(cars[i]->PointFinder()->CurrentPoint());
        }
    }
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_GE(visited[i].size(), 6u) << "car " << i;
}
