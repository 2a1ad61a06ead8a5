/*
 * The stats, their upgrade steps and the resources that pay for them are loaded as assets before a
 * save system exists. Start then launches the save system with the resource and stat subsystems,
 * and Restart relaunches it with the same settings, so a test can check what survives in the save.
 * To begin from a prepared save, call WriteSavedSteps before Start.
 */
#pragma once
// A saved game with money, gems and two upgradable stats: the car's capacity (2, then 3 for 100 money,
// then 5 for 250 money) and the officer's speed (4, then 5.5 for 10 gems).
#include <string>

#include "game/economy/ResourceSystem.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "game/progression/ProgressionTypes.h"
#include "game/progression/StatUpgradeSystem.h"
#include "platform/render/PresentationTypes.h"

namespace progression_test {

using StatSystem::Stat;
using StatSystem::StatUpgradeSystem;
using StatUpgradeData = StatSystem::StatUpgradeSystem::StatUpgradeData;

// The game database's subsystems: the resources, then the stats.
inline constexpr const char* kSubsystems = R"([{"asset": "ResourceSystem"}, {"asset": "StatUpgradeSystem"}])";

class ProgressionWorld : public persistence_test::SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        // The types have to be registered before LoadAssets, whose JSON refers to them by name.
        auto& r = platform::TypeRegistry::Instance();
        platform::RegisterPresentationTypes(r);
        RegisterProgressionTypes(r);
        // CarCapacity's own value of 1 differs from the 2 of its first step, so a test can tell
        // whether a step's value has been applied to the stat. The officer's first step has no
        // price at all, and the two stats are paid for in different resources.
        LoadAssets(R"({"assets": [
            {"type": "Resource", "name": "Money", "_id": "money", "_icon": "icon_money"},
            {"type": "Resource", "name": "Gems", "_id": "gems", "_icon": "icon_gem"},
            {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Money"}, {"asset": "Gems"}]},
            {"type": "Stat", "name": "CarCapacity", "_id": "car_capacity", "_value": 1},
            {"type": "Stat", "name": "OfficerSpeed", "_id": "officer_speed"},
            {"type": "StatUpgradeSystem", "name": "StatUpgradeSystem", "_upgrades": [
              {"_id": "car_capacity", "_label": "Car capacity", "_icon": "icon_car", "_stat": {"asset": "CarCapacity"},
               "_upgrades": [
                 {"_upgradeName": "Level 1", "_upgradeValue": 2, "_price": {"_resource": {"asset": "Money"}, "_amount": 40}},
                 {"_upgradeName": "Level 2", "_upgradeValue": 3, "_price": {"_resource": {"asset": "Money"}, "_amount": 100}},
                 {"_upgradeName": "Level 3", "_upgradeValue": 5, "_price": {"_resource": {"asset": "Money"}, "_amount": 250}}]},
              {"_id": "officer_speed", "_label": "Speed", "_icon": "icon_speed", "_stat": {"asset": "OfficerSpeed"},
               "_upgrades": [
                 {"_upgradeName": "Walk", "_upgradeValue": 4},
                 {"_upgradeName": "Run", "_upgradeValue": 5.5, "_price": {"_resource": {"asset": "Gems"}, "_amount": 10}}]}
            ]}
        ]})");
    }

    StatUpgradeSystem& System() { return Asset<StatUpgradeSystem>("StatUpgradeSystem"); }
    // The indices follow the order of the upgrades in the JSON above: 0 is car_capacity and 1 is
    // officer_speed. Reordering that list would silently swap the two accessors.
    StatUpgradeData& Capacity() { return System().Upgrades()[0]; }
    StatUpgradeData& Speed() { return System().Upgrades()[1]; }
    Resource& Money() { return Asset<Resource>("Money"); }
    Resource& Gems() { return Asset<Resource>("Gems"); }

    void Start(const std::string& moreObjects = "") {
        StartSaveSystem(false, 1.0f, kSubsystems, moreObjects);
    }
    void Restart(const std::string& moreObjects = "") { Relaunch(false, 1.0f, kSubsystems, moreObjects); }
    // A saved game whose only content is the given stat steps (a JSON object of id to index).
    void WriteSavedSteps(const std::string& upgrades) {
        // The text is inserted as it is, so it must be a complete JSON object. For example,
        // {"car_capacity": 1} stores index 1, the step called Level 2 with value 3. Nothing is
        // checked here, so a test can also store an index or id that the upgrade table does not
        // have.
        WriteFile(SavePath(), R"({"gameData": {"statUpgradeData": {"upgrades": )" + upgrades + "}}}");
    }
};

}  // namespace progression_test
