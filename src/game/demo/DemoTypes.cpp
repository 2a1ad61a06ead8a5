/*
 * Enters the demonstration scenes' components in the type registry, each under the string that
 * scene data gives as its "type". A string here has to stay equal to the one the scenes use,
 * whatever happens to the class name. A new demonstration component needs its header included
 * above and a line of its own in the function.
 */
#include "game/demo/DemoTypes.h"

#include "game/demo/Demo_MoneyObjectAbsorber.h"
#include "game/demo/Demo_MoneyTransfer.h"
#include "game/demo/Demo_NavMeshCustomer.h"
#include "game/demo/Demo_NewGameMoneyPile.h"
#include "game/demo/Demo_PathCustomer.h"
#include "game/demo/Demo_PlayablePlayer.h"
#include "game/demo/Demo_QueuePauseButton.h"
#include "game/demo/Demo_RepeatingEvent.h"
#include "game/demo/Demo_TextOnMoneyCollect.h"

void RegisterDemoTypes(platform::TypeRegistry& registry) {
    registry.Component<Demo_MoneyFromStackToPlayer>("Demo_MoneyFromStackToPlayer");
    registry.Component<Demo_MoneyFromPlayerToStack>("Demo_MoneyFromPlayerToStack");
    registry.Component<Demo_TextOnMoneyCollect>("Demo_TextOnMoneyCollect");
    registry.Component<Demo_NavMeshCustomer>("Demo_NavMeshCustomer");
    registry.Component<Demo_NavMeshCustomerQueue>("Demo_NavMeshCustomerQueue");
    registry.Component<Demo_NavMeshCustomerSpawner>("Demo_NavMeshCustomerSpawner");
    registry.Component<Demo_NewGameMoneyPile>("Demo_NewGameMoneyPile");
    registry.Component<Demo_PathCustomer>("Demo_PathCustomer");
    registry.Component<Demo_PathCustomerQueue>("Demo_PathCustomerQueue");
    registry.Component<Demo_PathCustomerSpawner>("Demo_PathCustomerSpawner");
    // The pause button is a template, so its two concrete classes are registered, one for each
    // kind of queue; the template itself has no entry.
    registry.Component<Demo_NavMeshCustomerQueuePauseButton>("Demo_NavMeshCustomerQueuePauseButton");
    registry.Component<Demo_PathCustomerQueuePauseButton>("Demo_PathCustomerQueuePauseButton");
    registry.Component<Demo_PlayablePlayer>("Demo_PlayablePlayer");
    registry.Component<Demo_RepeatingEvent>("Demo_RepeatingEvent");
    registry.Component<Demo_MoneyObjectAbsorber>("Demo_MoneyObjectAbsorber");
}
