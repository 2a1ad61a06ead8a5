/*
 * Converts the saved records to and from JSON. GameData nests the other two records, and each of
 * those wraps one id-to-int table that is written whole but read through ReadIntTable. The member
 * names written by each to_json are the ones its from_json looks up, so a name has to change in
 * both, and changing it leaves values in existing saves unread.
 */
#include "game/persistence/GameData.h"


namespace {
// Id-to-int tables are read entry by entry: one unreadable entry is logged and left out, and the
// rest of the record still loads (a whole record thrown away would be saved back empty).
void ReadIntTable(const SaveJson::Json& j, const char* member, std::map<std::string, int>& out) {
    auto it = j.find(member);
    // A missing or null member is no error and logs nothing; the table keeps what it held.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_object()) {
        SaveJson::ReportDropped(std::string("Saved ") + member + " is not an object; it is ignored");
        return;
    }
    for (auto e = it->begin(); e != it->end(); ++e) {
        int value = 0;
        if (SaveJson::ReadInteger(*e, value, std::string("Saved ") + member + " entry '" + e.key() + "'")) {
            // Entries are merged into the table, which is not cleared first: a stored id
            // overwrites its old amount, other ids stay.
            out[e.key()] = value;
        } else {
            SaveJson::ReportDropped(std::string("Saved ") + member + " entry '" + e.key() +
                                    "' is not a whole number; it is ignored");
        }
    }
}
}  // namespace

void to_json(SaveJson::Json& j, const ResourceData& d) {
    j = SaveJson::Json::object();
    j["resources"] = d.resources;
}

void from_json(const SaveJson::Json& j, ResourceData& d) {
    SaveJson::ExpectObject(j, "ResourceData");
    ReadIntTable(j, "resources", d.resources);
}

void to_json(SaveJson::Json& j, const StatUpgradeData& d) {
    j = SaveJson::Json::object();
    j["upgrades"] = d.upgrades;
}

void from_json(const SaveJson::Json& j, StatUpgradeData& d) {
    SaveJson::ExpectObject(j, "StatUpgradeData");
    ReadIntTable(j, "upgrades", d.upgrades);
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
