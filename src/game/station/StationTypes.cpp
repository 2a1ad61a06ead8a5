#include "game/station/StationTypes.h"

#include "game/station/AssistantManager.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ExchangeTableUpgradeHandler.h"
#include "game/station/ShieldCarriers.h"

void RegisterStationTypes(platform::TypeRegistry& r) {
    r.Component<PickTable>("PickTable");
    r.Component<GiveTable>("GiveTable");
    r.Component<AssistantManager>("AssistantManager");

    r.Component<Worker_BrokenShieldCollector>("Worker_BrokenShieldCollector");
    r.Component<Worker_RestoredShieldCollector>("Worker_RestoredShieldCollector");
    r.Component<ExchangeTable>("ExchangeTable");
    r.Component<ExchangeTable_BrokenShieldCollector>("ExchangeTable_BrokenShieldCollector");
    r.Component<ExchangeTable_RestoredShieldGiver>("ExchangeTable_RestoredShieldGiver");
    r.Record<ExchangeTableUpgradeHandler::ExchangeTableUpgrade>("ExchangeTableUpgrade");
    r.Component<ExchangeTableUpgradeHandler>("ExchangeTableUpgradeHandler");
    r.Component<ExchangeTableCapacityUI>("ExchangeTableCapacityUI");
    r.Component<ExchangeTableRepairUI>("ExchangeTableRepairUI");
}
