#pragma once
// Someone who stands in an actor queue: walks to the place the queue gives it, does its business at
// the serving spot when the queue says so (Act), and walks away (Leave). The queue learns what
// happened through the three events; concrete actors raise ActionStarted when they begin and
// ActionFinished when done.
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class QueueActor : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<QueueActor>&) {}

    platform::Event<> ActionStarted;
    platform::Event<> ActionFinished;
    platform::Event<> DestinationReached;

    virtual void RaiseDestinationReachedEvent() { DestinationReached.Invoke(); }
    virtual void RaiseActionFinishedEvent() { ActionFinished.Invoke(); }
    virtual void RaiseActionStartedEvent() { ActionStarted.Invoke(); }
    // Do the business; raise ActionFinished when done (possibly later).
    virtual void Act() = 0;
    // Walk away; the queue no longer tracks the actor.
    virtual void Leave() = 0;
};
