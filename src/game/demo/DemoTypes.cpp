#include "game/demo/DemoTypes.h"

#include "game/demo/Demo_MoneyTransfer.h"
#include "game/demo/Demo_NavMeshCustomer.h"
#include "game/demo/Demo_NewGameMoneyPile.h"
#include "game/demo/Demo_TextOnMoneyCollect.h"

void RegisterDemoTypes(platform::TypeRegistry& registry) {
    registry.Component<Demo_MoneyFromStackToPlayer>("Demo_MoneyFromStackToPlayer");
    registry.Component<Demo_MoneyFromPlayerToStack>("Demo_MoneyFromPlayerToStack");
    registry.Component<Demo_TextOnMoneyCollect>("Demo_TextOnMoneyCollect");
    registry.Component<Demo_NavMeshCustomer>("Demo_NavMeshCustomer");
    registry.Component<Demo_NavMeshCustomerQueue>("Demo_NavMeshCustomerQueue");
    registry.Component<Demo_NavMeshCustomerSpawner>("Demo_NavMeshCustomerSpawner");
    registry.Component<Demo_NewGameMoneyPile>("Demo_NewGameMoneyPile");
}
