#include "game/demo/DemoTypes.h"

#include "game/demo/Demo_MoneyTransfer.h"
#include "game/demo/Demo_TextOnMoneyCollect.h"

void RegisterDemoTypes(platform::TypeRegistry& registry) {
    registry.Component<Demo_MoneyFromStackToPlayer>("Demo_MoneyFromStackToPlayer");
    registry.Component<Demo_MoneyFromPlayerToStack>("Demo_MoneyFromPlayerToStack");
    registry.Component<Demo_TextOnMoneyCollect>("Demo_TextOnMoneyCollect");
}
