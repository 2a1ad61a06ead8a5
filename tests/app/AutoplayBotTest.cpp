// The autoplay bot on a small station of its own (tests/fixtures/bot/Station.json): a wall between
// the giving counter and the exchange table, the receiving counter with nobody hired at the till, a
// purchase pad and a stat menu behind a button, the camera turned so that "up" on the stick is not
// "+z". And on a small city (tests/fixtures/bot/City.json): the police car parked in its stop, a
// building between it and the spot where an enemy car stands, and a jail; the officer's camera looks
// at him from a corner, the car's straight ahead. The bot only pushes the stick and taps buttons, so
// whatever the station and the city do here, they did because the bot played them. The save is never
// written in the background here, so the allocations counted are the bot's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/bot/AutoplayBot.h"
#include "game/economy/Resource.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "game/station/ExchangeTable.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/DataDirectory.h"
#include "platform/ui/Selectable.h"
#include "support/AllocationCounting.h"
#include "support/TempDir.h"

namespace {

using platform::Vec3;

class AutoplayBotTest : public ::testing::Test {
protected:
    virtual const char* SceneFile() const { return "Station.json"; }

    testsupport::TempDir dataDir;
    std::unique_ptr<app::Session> session;
    platform::log::Level savedLevel = platform::log::Level::Info;

    void SetUp() override {
        // Quiet: the bot's purchases are logged at info level.
        savedLevel = platform::log::GetLevel();
        platform::log::SetLevel(platform::log::Level::Warn);
        platform::Input::Reset();
        platform::JoystickState::Reset();
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        o.sceneFile = std::string(SS_SOURCE_DIR) + "/tests/fixtures/bot/" + SceneFile();
        session = std::make_unique<app::Session>(o);
        ASSERT_TRUE(session->Start());
    }
    void TearDown() override {
        if (session) session->End();
        platform::JoystickState::Reset();
        platform::Input::Reset();
        platform::ClearDataDirectoryOverride();
        platform::log::SetLevel(savedLevel);
    }
    platform::Engine& Engine() { return session->Engine(); }
    platform::SceneObject& Object(const std::string& root, const std::string& path = "") {
        platform::SceneObject* r = Engine().FindObject(root);
        EXPECT_TRUE(r) << root;
        if (path.empty()) return *r;
        platform::Transform* t = r->GetTransform().Find(path);
        EXPECT_TRUE(t) << root << "/" << path;
        return t->GetSceneObject();
    }
    Resource& Money() { return *platform::AssetDatabase::Instance().Find<Resource>("Money"); }
    int StatSteps() {
        int steps = 0;
        for (const auto& u :
             Object("HUD", "StatMenu").GetComponent<UI_StatUpgradeMenu>()->UpgradeSystem()->Upgrades())
            steps += u.CurrentUpgradeIndex();
        return steps;
    }
};

TEST_F(AutoplayBotTest, PlaysTheStationRoundTheWallAndBuysAPadAndAStatStepThroughTheMenu) {
    app::AutoplayBot bot(Engine());
    ExchangeTable* table = Object("Table").GetComponent<ExchangeTable>();
    Demo_MoneyCollector* pad = Object("Pad").GetComponent<Demo_MoneyCollector>();
    platform::SceneObject& officer = Object("Officer");
    platform::SceneObject& menu = Object("HUD", "StatMenu");
    auto& open = *Object("HUD", "OpenStats").GetComponent<platform::Button>();
    auto& close = *Object("HUD", "StatMenu/Close").GetComponent<platform::Button>();
    int opened = 0, closed = 0;
    open.onClick.AddListener(this, &opened, [&] { ++opened; });
    close.onClick.AddListener(this, &closed, [&] { ++closed; });
    ASSERT_EQ(StatSteps(), 0);

    bool reachedTheTableSide = false, shieldsRepaired = false, steppedWhileOpen = false;
    int highestMoney = 0, steps = 0;
    float padBoughtAt = -1;
    for (int frame = 0; frame < 60 * 240 && (steps == 0 || padBoughtAt < 0); ++frame) {
        bot.Tick();
        session->Step();
        const Vec3 p = officer.GetTransform().Position();
        reachedTheTableSide |= p.z > 0;
        shieldsRepaired |= table->RestoredShields()->ObjectCount() > 0;
        highestMoney = std::max(highestMoney, Money().Amount());
        if (padBoughtAt < 0 && pad->IsCollected()) padBoughtAt = platform::Time::GameTime();
        if (StatSteps() > steps) {
            steps = StatSteps();
            steppedWhileOpen = menu.ActiveInHierarchy() && opened > 0;
        }
    }
    EXPECT_TRUE(reachedTheTableSide) << "walked round the wall to the table";
    EXPECT_TRUE(shieldsRepaired) << "broken shields were carried to the table";
    EXPECT_GE(highestMoney, 25) << "a policeman was served at the counter and paid";
    ASSERT_GT(padBoughtAt, 0) << "the pad was paid for once the money covered it";
    EXPECT_TRUE(Object("Bought").ActiveSelf());
    EXPECT_EQ(bot.PadsBought(), 1);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(steppedWhileOpen) << "the step was bought by tapping a row of the opened menu";

    // It closes the menu again and goes back to work.
    for (int frame = 0; frame < 120 && menu.ActiveInHierarchy(); ++frame) {
        bot.Tick();
        session->Step();
    }
    EXPECT_FALSE(menu.ActiveInHierarchy());
    EXPECT_EQ(bot.StatStepsBought(), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    open.onClick.RemoveListener(this, &opened);
    close.onClick.RemoveListener(this, &closed);

    EXPECT_TRUE(platform::JoystickState::HasExternal());
    bot.Release();
    EXPECT_FALSE(platform::JoystickState::HasExternal()) << "the stick is let go when the bot ends";
}

// A made-up goal for the core's rules: always wanted as much as `want` says, it walks to `place` and
// is done on arrival, or never when it does not finish; once over it rests for `rest` seconds. What
// happens to it goes into `log` with the game time.
struct Errand final : app::bot::Goal {
    struct Event {
        std::string what;
        float at;
    };
    Errand(std::vector<Event>& log, const char* name, float want, Vec3 place, bool finishes, float rest)
        : log(log), name(name), want(want), place(place), finishes(finishes), rest(rest) {}
    const char* Name() const override { return name; }
    float Want(const app::bot::GoalContext&) override { return want; }
    Vec3 Begin(app::bot::GoalContext&) override {
        log.push_back({std::string(name) + " taken", platform::Time::GameTime()});
        return place;
    }
    bool Done(app::bot::GoalContext& c) override { return finishes && c.arrived; }
    float Finish(app::bot::GoalContext&) override {
        log.push_back({std::string(name) + " over", platform::Time::GameTime()});
        return rest;
    }
    std::vector<Event>& log;
    const char* name;
    float want;
    Vec3 place;
    bool finishes;
    float rest;
};

TEST_F(AutoplayBotTest, TheMostWantedGoalIsPlayedAndOneThatNeverEndsIsGivenUpAndRests) {
    std::vector<Errand::Event> log;
    log.reserve(16);
    app::bot::GoalList goals;
    goals.push_back(std::make_unique<Errand>(log, "corner", 1, Vec3{12, 0, -12}, false, 10));
    goals.push_back(std::make_unique<Errand>(log, "behind", 2, Vec3{0, 0, 4}, true, 1000));
    app::AutoplayBot bot(Engine(), std::move(goals));
    platform::SceneObject& officer = Object("Officer");
    bool arrivedBehindTheWall = false, idleWhileBothRest = false;
    for (int frame = 0; frame < 60 * 70 && log.size() < 5; ++frame) {
        bot.Tick();
        session->Step();
        if (log.size() == 1) arrivedBehindTheWall = officer.GetTransform().Position().z > 3;
        if (log.size() == 4) idleWhileBothRest |= bot.CurrentGoal() == nullptr;
    }
    // The more wanted goal first though listed last, walked round the wall; then the other, which never
    // ends: given up after half a minute, it rests, and is taken again when its rest has run out.
    const std::vector<std::string> expected{"behind taken", "behind over", "corner taken", "corner over",
                                            "corner taken"};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log[i].what, expected[i]);
    EXPECT_TRUE(arrivedBehindTheWall);
    EXPECT_NEAR(log[3].at - log[2].at, 30, 0.1) << "given up";
    EXPECT_TRUE(idleWhileBothRest);
    EXPECT_NEAR(log[4].at - log[3].at, 10, 0.6) << "rested";
}

TEST_F(AutoplayBotTest, AWarmBotAllocatesNothingPerFrame) {
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    app::AutoplayBot bot(Engine());
    for (int frame = 0; frame < 60 * 20; ++frame) {
        bot.Tick();
        session->Step();
    }
    // Only the bot's own part of each frame: the station spawns policemen and notes as it likes. A
    // visit to the menu is left out: asking the overlay which control is under the finger lists them.
    long allocations = 0;
    int goalsSeen = 0;
    const app::bot::Goal* last = bot.CurrentGoal();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        {
            testing_support::AllocationScope scope;
            bot.Tick();
            if (std::string_view(bot.CurrentGoalName()) != "stat step") allocations += scope.Count();
        }
        session->Step();
        if (bot.CurrentGoal() != last) ++goalsSeen, last = bot.CurrentGoal();
    }
    EXPECT_GE(goalsSeen, 4) << "it kept walking between places, planning each walk";
    EXPECT_EQ(allocations, 0);
}

class AutoplayBotCity : public AutoplayBotTest {
protected:
    const char* SceneFile() const override { return "City.json"; }

    Car& TheCar() { return *Object("PoliceCar").GetComponent<Car>(); }
    Jail& TheJail() { return *Object("Jail").GetComponent<Jail>(); }
    RowDirector& Row() { return *Object("Officer").GetComponent<RowDirector>(); }
    PrisonerResourceManager& Carried() { return *PrisonerResourceManager::Instance(); }
    // A level-2 enemy car standing behind the building: 4 hit points, three criminals.
    EnemyCar* StandingEnemy() {
        EnemyCarSpawner::Instance()->SpawnEnemies({0, 1});
        const auto& cars = EnemyCarSpawner::Instance()->EnemyCars();
        return cars.empty() ? nullptr : cars.back().Get();
    }
};

TEST_F(AutoplayBotCity, DrivesRoundTheBuildingRamsAStandingCarToDeathAndJailsAllItsCriminals) {
    EnemyCar* enemy = StandingEnemy();
    ASSERT_TRUE(enemy);
    const Vec3 enemyAt = enemy->GetTransform().Position();
    platform::Ref<EnemyCar> enemyRef(enemy);
    app::AutoplayBot bot(Engine());
    platform::SceneObject& car = Object("PoliceCar");

    bool drove = false, wentRound = false, throughTheBuilding = false, outAtTheStop = false;
    int mostCarried = 0, mostInRow = 0, trips = 0;
    bool wasDriven = false;
    long allocations = 0;
    for (int frame = 0; frame < 60 * 240 && TheJail().Prisoners().size() < 3; ++frame) {
        {
            testing_support::AllocationScope scope;
            bot.Tick();
            if (frame > 60) allocations += scope.Count();
        }
        session->Step();
        const Vec3 p = car.GetTransform().Position();
        drove |= TheCar().IsDriven();
        // The building spans x -8..8 at z -14..-10: round it means out past its ends.
        if (p.z < -9 && p.z > -15) {
            wentRound |= std::abs(p.x) > 8;
            throughTheBuilding |= std::abs(p.x) < 7;
        }
        mostCarried = std::max(mostCarried, Carried().GetPrisonerCount());
        mostInRow = std::max(mostInRow, Row().PrisonerCount());
        if (wasDriven && !TheCar().IsDriven()) {
            ++trips;
            // He gets out as the car rolls into the stop's zone round the origin.
            outAtTheStop |= std::hypot(p.x, p.z) < 5;
        }
        wasDriven = TheCar().IsDriven();
    }
    EXPECT_TRUE(drove);
    EXPECT_TRUE(wentRound) << "round the building";
    EXPECT_FALSE(throughTheBuilding);
    EXPECT_FALSE(enemyRef && !enemyRef->IsDead()) << "rammed to death where it stood at " << enemyAt.z;
    EXPECT_EQ(mostCarried, 2) << "the car's capacity: the third criminal lay waiting";
    EXPECT_GE(trips, 2) << "a second trip drove over the criminal left lying";
    EXPECT_TRUE(outAtTheStop);
    EXPECT_GE(mostInRow, 2) << "let out into his row at the stop";
    EXPECT_EQ(TheJail().Prisoners().size(), 3u) << "all three walked into the jail";
    EXPECT_EQ(Carried().UncaughtPrisonerCount(), 0);
    if (testing_support::kCountsAllocations) {
        EXPECT_EQ(allocations, 0) << "driving and walking, warm";
    }
}

// Carried prisoners and nobody to catch (a run that ended at the wheel): he gets in to let them out.
// He gets out on driving into the stop, and the car already stands in it: it drives out of the bay and
// back in, and the prisoner goes to the jail.
TEST_F(AutoplayBotCity, ACarStandingInItsStopDrivesOutAndBackInToLetItsPrisonersOut) {
    Carried().AddPrisoner(1);
    app::AutoplayBot bot(Engine());
    platform::SceneObject& car = Object("PoliceCar");
    bool drove = false, leftTheBay = false;
    for (int frame = 0; frame < 60 * 60 && TheJail().Prisoners().empty(); ++frame) {
        bot.Tick();
        session->Step();
        drove |= TheCar().IsDriven();
        const Vec3 p = car.GetTransform().Position();
        leftTheBay |= TheCar().IsDriven() && std::hypot(p.x, p.z) > 8;
    }
    EXPECT_TRUE(drove);
    EXPECT_TRUE(leftTheBay);
    EXPECT_FALSE(TheCar().IsDriven());
    EXPECT_EQ(Carried().GetPrisonerCount(), 0);
    EXPECT_EQ(TheJail().Prisoners().size(), 1u);
}

}  // namespace
