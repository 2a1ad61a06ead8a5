/*
 * Enters the station's components and records into the type registry, pairing each C++ type with a
 * text name. The work is one flat list of calls, grouped by tables, carriers, queues and
 * assistants, and it keeps no state of its own.
 */
#include "game/station/StationTypes.h"

#include "game/station/AssistantManager.h"
#include "game/station/Assistants.h"
#include "game/station/AwayCredit.h"
#include "game/station/CEO.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ExchangeTableUpgradeHandler.h"
#include "game/station/Policeman.h"
#include "game/station/PurchaseMoment.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "game/station/Worker_StatCapacity.h"

// The names are written out by hand, so renaming a class leaves its registered name unchanged. A
// new station type needs its own call here to be registered by this function.
void RegisterStationTypes(platform::TypeRegistry& r) {
    r.Component<PickTable>("PickTable");
    r.Component<GiveTable>("GiveTable");
    r.Component<AssistantManager>("AssistantManager");

    r.Component<Worker_BrokenShieldCollector>("Worker_BrokenShieldCollector");
    r.Component<Worker_RestoredShieldCollector>("Worker_RestoredShieldCollector");
    r.Component<Worker_StatCapacity>("Worker_StatCapacity");
    r.Component<ExchangeTable>("ExchangeTable");
    r.Component<ExchangeTable_BrokenShieldCollector>("ExchangeTable_BrokenShieldCollector");
    r.Component<ExchangeTable_RestoredShieldGiver>("ExchangeTable_RestoredShieldGiver");
    // A record rather than a component: plain data nested in the handler, registered under its
    // short name without the owner's.
    r.Record<ExchangeTableUpgradeHandler::ExchangeTableUpgrade>("ExchangeTableUpgrade");
    r.Component<ExchangeTableUpgradeHandler>("ExchangeTableUpgradeHandler");
    r.Component<ExchangeTableCapacityUI>("ExchangeTableCapacityUI");
    r.Component<ExchangeTableRepairUI>("ExchangeTableRepairUI");

    r.Component<Actor_ShieldGiver>("Actor_ShieldGiver");
    r.Component<Actor_ShieldReceiver>("Actor_ShieldReceiver");
    r.Component<Policeman>("Policeman");
    r.Component<Spawner_Policeman>("Spawner_Policeman");
    // The queue template both share has no entry of its own; each queue's Describe calls
    // DescribeFields before adding its own fields.
    r.Component<Queue_ShieldGiver>("Queue_ShieldGiver");
    r.Component<Queue_ShieldReceiver>("Queue_ShieldReceiver");
    r.Component<Worker_Cashier>("Worker_Cashier");

    r.Component<Assistant_BrokenShieldTaker>("Assistant_BrokenShieldTaker");
    r.Component<Assistant_RestoredShieldProvider>("Assistant_RestoredShieldProvider");
    r.Component<Cashier>("Cashier");
    r.Component<AwayCredit>("AwayCredit");
    r.Component<PurchaseMoment>("PurchaseMoment");

    // Unlike ExchangeTableUpgrade, this nested record carries its owner's name, joined by a dot.
    r.Record<CEO_Manager::CEO_Task>("CEO_Manager.CEO_Task");
    r.Component<CEO_Manager>("CEO_Manager");
    r.Component<CEO>("CEO");
    r.Component<CEO_UI>("CEO_UI");
}
