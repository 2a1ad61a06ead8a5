#pragma once
// A path-laid queue whose actors glide along the path itself to their distances.
#include <type_traits>

#include "game/queues/ActorQueueBase.h"
#include "game/queues/QueueActorPathBase.h"

template <class TQueueActor>
class ActorQueuePathBase : public ActorQueueBase<TQueueActor> {
    static_assert(std::is_base_of_v<QueueActorPathBase, TQueueActor>);

public:
    void OnUpdateActorData(int actorIndex, TQueueActor* actor) override {
        actor->UpdateDistanceOnPath(this->GetActorDistanceByIndex(actorIndex));
    }
};
