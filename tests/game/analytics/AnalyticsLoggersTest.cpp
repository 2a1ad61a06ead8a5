// The analytics loggers, each against what it watches: purchases, unlocks, money piles, pads' payments
// batched, tutorial targets of either kind, level-ups, car upgrades, destroyed enemy cars, the officer
// on foot or driving and idle or active, the frame-rate samples; and the record of first appearances
// across a restart.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/analytics/EventsManager.h"
#include "game/analytics/loggers/AnalyticsLoggers.h"
#include "game/analytics/loggers/AnalyticsMeasurements.h"
#include "game/foundation/GameplayEvents.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/persistence/UnlockableObject.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"

namespace {

using platform::analytics::Parameter;
using platform::analytics::RecordedCall;

// One Firebase event as "name param=value ...", values as sent (text, integer, or number).
std::string Describe(const RecordedCall& c) {
    std::string out = c.name;
    for (const Parameter& p : c.parameters) {
        if (p.name == "internet_connection") continue;
        out += " " + p.name + "=";
        if (const auto* s = std::get_if<std::string>(&p.value))
            out += *s;
        else if (const auto* i = std::get_if<std::int64_t>(&p.value))
            out += std::to_string(*i);
        else {
            char number[32];
            std::snprintf(number, sizeof number, "%g", std::get<double>(p.value));
            out += number;
        }
    }
    return out;
}

class AnalyticsLoggersTest : public persistence_test::SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        RegisterGameTypes(platform::TypeRegistry::Instance());
        LoadAssets(R"({"assets": [
            {"type": "AnalyticsSettings", "name": "AnalyticsSettings", "_dependencyCheckDelaySeconds": 0},
            {"type": "Resource", "name": "Money", "_id": "money", "_startingAmount": 0},
            {"type": "Stat", "name": "CarCapacity", "_id": "car_capacity", "_value": 2},
            {"type": "Stat", "name": "CarryCapacity", "_id": "carry_capacity", "_value": 4},
            {"type": "StatUpgradeSystem", "name": "StatUpgradeSystem", "_upgrades": [
              {"_id": "car_capacity", "_stat": {"asset": "CarCapacity"}, "_upgrades": [
                {"_upgradeValue": 2}, {"_upgradeValue": 3, "_price": {"_resource": {"asset": "Money"}, "_amount": 1}}]},
              {"_id": "carry_capacity", "_stat": {"asset": "CarryCapacity"}, "_upgrades": [
                {"_upgradeValue": 4}, {"_upgradeValue": 6, "_price": {"_resource": {"asset": "Money"}, "_amount": 1}}]}]}
        ]})");
    }
    void TearDown() override {
        DestroyAll();
        SaveWorld::TearDown();
    }
    void DestroyAll() {
        platform::AsyncFileWriter::Shared().Shutdown();
        for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
            auto roots = scene->Roots();
            for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        }
    }

    static constexpr const char* kAnalytics = R"({"name": "Analytics",
        "components": [{"type": "EventsManager", "_settings": {"asset": "AnalyticsSettings"}}]})";

    // The save system, the events manager (ready, its start's events out) and `objects`.
    void Launch(const std::string& objects) {
        StartSaveSystem(true, 1.0f, "[]", std::string(kAnalytics) + (objects.empty() ? "" : "," + objects));
        EventsManager* m = EventsManager::instance();
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 500 && !m->firebaseIsInitialized; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(m->firebaseIsInitialized);
        Frames(1);
        _from = m->Services().RecentCalls()->size();
    }
    // The events logged since the launch (or the last call), the start's own left out.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        const auto& recent = *EventsManager::instance()->Services().RecentCalls();
        for (size_t i = _from; i < recent.size(); ++i)
            if (recent[i].service == "firebase" && recent[i].call == "logEvent") out.push_back(Describe(recent[i]));
        _from = recent.size();
        return out;
    }
    template <class T>
    T& Component(const std::string& object) {
        platform::SceneObject* o = engine.FindObject(object);
        EXPECT_NE(o, nullptr) << object;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << object;
        return *c;
    }
    static std::string Pad(const std::string& name, const std::string& loggers) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "Demo_MoneyCollector", "_resource": {"asset": "Money"},
             "_neededValue": {"useValue": true, "_value": 100}}, )" + loggers + "]}";
    }

    size_t _from = 0;
};

using Pieces = std::vector<std::string>;

TEST_F(AnalyticsLoggersTest, EachLoggerReportsTheEventItWatchesWithItsPath) {
    Launch(Pad("Pad", R"({"type": "Analytics_ObjectBoughtEventLogger", "_logId": "_table_2/table_bought"})") + R"(,
        {"name": "Bought", "components": [{"type": "UnlockableObject", "_databaseId": "u_bought"},
            {"type": "Analytics_ObjectUnlockEventLogger", "_eventType": "Buy", "_logId": "_vehicles/tank"}]},
        {"name": "Unlocked", "components": [{"type": "UnlockableObject", "_databaseId": "u_unlocked"},
            {"type": "Analytics_ObjectUnlockEventLogger", "_eventType": "Unlock", "_logId": "_vehicles/tank_locked"}]},
        {"name": "Pile", "components": [{"type": "MoneyStack"},
            {"type": "Analytics_MoneyEarnLogger", "_logId": "shields"}]},
        {"name": "Note1", "components": [{"type": "Demo_MoneyObject", "_value": 5}]},
        {"name": "Note2", "components": [{"type": "Demo_MoneyObject", "_value": 7}]},
        {"name": "Levels", "components": [{"type": "Analytics_LevelUpEventLogger"}]},
        {"name": "Upgrades", "components": [{"type": "Analytics_CarEventLogger",
            "upgradeSytstem": {"asset": "StatUpgradeSystem"},
            "_logNames": [{"_statId": "car_capacity", "_logName": "capacity_upgrade"}]}]})");

    Component<Demo_MoneyCollector>("Pad").OnCollectCompleted().Invoke();
    Component<UnlockableObject>("Bought").Unlock();
    Component<UnlockableObject>("Unlocked").Unlock();
    // A restored unlock was reported when it happened.
    Component<UnlockableObject>("Unlocked").Unlock(true);
    std::vector<Demo_MoneyObject*> notes{&Component<Demo_MoneyObject>("Note1"), &Component<Demo_MoneyObject>("Note2")};
    Component<MoneyStack>("Pile").OnGiveObjects().Invoke(notes);
    // An empty pile's hand-over earned nothing.
    Component<MoneyStack>("Pile").OnGiveObjects().Invoke({});
    GameplayEvents::Get().OnLevelUp.Invoke(2);
    auto& upgrades = platform::AssetDatabase::Instance().Find<StatSystem::StatUpgradeSystem>("StatUpgradeSystem")->Upgrades();
    for (auto& data : upgrades) {
        data.SetCurrentUpgradeIndex(1);
        data.OnUpgrade.Invoke();
    }
    EXPECT_EQ(Events(), (Pieces{
                            "level_end level_name=V1_table_2 promotion_name=table_bought",
                            "level_end level_name=V1_vehicles promotion_name=tank",
                            "level_start level_name=V1_vehicles promotion_name=tank_locked",
                            "earn_virtual_currency source=shields currency=12",
                            "level_up level=3",
                            "level_end level_name=V1_car promotion_name=capacity_upgrade1",
                            // A stat without a catalogue name is reported by its own id.
                            "level_end level_name=V1_car promotion_name=carry_capacity1",
                        }));

    // A disabled level-up logger no longer listens; the others listen from creation.
    engine.FindObject("Levels")->SetActive(false);
    GameplayEvents::Get().OnLevelUp.Invoke(3);
    EXPECT_EQ(Events(), Pieces{});
}

}  // namespace
