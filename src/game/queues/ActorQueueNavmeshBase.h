#pragma once
// A path-laid queue whose actors walk over the navigation surface to their places and face along
// the line while they stand.
#include <type_traits>

#include "game/queues/ActorQueueBase.h"
#include "game/queues/QueueActorNavmeshBase.h"

template <class TQueueActor>
class ActorQueueNavmeshBase : public ActorQueueBase<TQueueActor> {
    static_assert(std::is_base_of_v<QueueActorNavmeshBase, TQueueActor>);

public:
    void OnUpdateActorData(int actorIndex, TQueueActor* actor) override {
        actor->UpdateDestination(this->GetActorPositionByIndex(actorIndex));
        actor->UpdateLookDirection(this->GetActorDirectionByIndex(actorIndex));
    }
};
