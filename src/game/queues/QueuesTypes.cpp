/*
 * Registers the three queue actor bases as abstract types under their class names, the common base
 * first.
 */
#include "game/queues/QueuesTypes.h"

#include "game/queues/QueueActor.h"
#include "game/queues/QueueActorNavmeshBase.h"
#include "game/queues/QueueActorPathBase.h"

void RegisterQueuesTypes(platform::TypeRegistry& r) {
    r.Abstract<QueueActor>("QueueActor");
    r.Abstract<QueueActorNavmeshBase>("QueueActorNavmeshBase");
    r.Abstract<QueueActorPathBase>("QueueActorPathBase");
}
