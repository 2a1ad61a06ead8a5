#include "game/persistence/GameData.h"

void to_json(SaveJson::Json& j, const ResourceData& d) {
    j = SaveJson::Json::object();
    j["resources"] = d.resources;
}

void from_json(const SaveJson::Json& j, ResourceData& d) {
    SaveJson::ExpectObject(j, "ResourceData");
    SaveJson::ReadMember(j, "resources", d.resources);
}

void to_json(SaveJson::Json& j, const StatUpgradeData& d) {
    j = SaveJson::Json::object();
    j["upgrades"] = d.upgrades;
}

void from_json(const SaveJson::Json& j, StatUpgradeData& d) {
    SaveJson::ExpectObject(j, "StatUpgradeData");
    SaveJson::ReadMember(j, "upgrades", d.upgrades);
}

void to_json(SaveJson::Json& j, const GameData& d) {
    j = SaveJson::Json::object();
    j["resourceData"] = d.resourceData;
    j["statUpgradeData"] = d.statUpgradeData;
}

void from_json(const SaveJson::Json& j, GameData& d) {
    SaveJson::ExpectObject(j, "GameData");
    SaveJson::ReadMember(j, "resourceData", d.resourceData);
    SaveJson::ReadMember(j, "statUpgradeData", d.statUpgradeData);
}
