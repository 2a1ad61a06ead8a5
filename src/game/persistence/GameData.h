#pragma once
// The root saved record, stored under "gameData": the amounts of the resources and the steps of the
// stat upgrades, shared by the database subsystems that own them.
//
//   "gameData": {"resourceData": {"resources": {"money": 120, ...}},
//                "statUpgradeData": {"upgrades": {"carry_capacity": 2, ...}}}
//
// Entries for ids that no configured subsystem knows stay in the dictionaries and are written back
// as they were, so a resource removed from one build comes back intact in the next.
#include <map>
#include <string>

#include "game/persistence/DataClassRegistry.h"
#include "game/persistence/SaveJson.h"

// The records describe their saved fields for the data-class generator, which writes their public
// accessors from the marks; the save file itself is read and written by the functions below.
class ResourceData {
public:
    static void DescribeData(DataClassBuilder<ResourceData>& t) {
        t.Field("resources", &ResourceData::resources, GetAttribute{});
    }

    // Resource id to amount.
    std::map<std::string, int>& Resources() { return resources; }
    const std::map<std::string, int>& Resources() const { return resources; }

    friend void to_json(SaveJson::Json& j, const ResourceData& d);
    friend void from_json(const SaveJson::Json& j, ResourceData& d);

private:
    std::map<std::string, int> resources;
};

class StatUpgradeData {
public:
    static void DescribeData(DataClassBuilder<StatUpgradeData>& t) {
        t.Field("upgrades", &StatUpgradeData::upgrades, GetAttribute{});
    }

    // Stat-upgrade id to the index of its current step.
    std::map<std::string, int>& Upgrades() { return upgrades; }
    const std::map<std::string, int>& Upgrades() const { return upgrades; }

    friend void to_json(SaveJson::Json& j, const StatUpgradeData& d);
    friend void from_json(const SaveJson::Json& j, StatUpgradeData& d);

private:
    std::map<std::string, int> upgrades;
};

class GameData {
public:
    static void DescribeData(DataClassBuilder<GameData>& t) {
        t.Field("resourceData", &GameData::resourceData, GetAttribute{})
            .Field("statUpgradeData", &GameData::statUpgradeData, GetAttribute{});
    }

    ::ResourceData& ResourceData() { return resourceData; }
    const ::ResourceData& ResourceData() const { return resourceData; }
    ::StatUpgradeData& StatUpgradeData() { return statUpgradeData; }
    const ::StatUpgradeData& StatUpgradeData() const { return statUpgradeData; }

    friend void to_json(SaveJson::Json& j, const GameData& d);
    friend void from_json(const SaveJson::Json& j, GameData& d);

private:
    ::ResourceData resourceData;
    ::StatUpgradeData statUpgradeData;
};
