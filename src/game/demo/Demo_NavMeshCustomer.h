#pragma once
// The demonstration scenes' walking customers: they walk over the navigation surface to their place
// in a queue, pay the notes of their own money stack one by one into the pile the queue gives them
// when served, then walk to the exit point it gives them and are switched off there.
//
// The queue hands each customer, just before it is served, the pile to pay into and the next of its
// exit points in turn (the first customer gets point 1, or 0 when there is only one). The spawner
// copies a customer template at its spawn point and puts the copy in the queue, and destroys the
// copies of its own that have left as it makes the next one, so a demo left looping for hours keeps a
// bounded crowd. With `_maxWaiting` set it makes none while that many wait in the line (a line
// served slower than it is joined would otherwise grow for ever).
#include <vector>

#include "game/queues/ActorQueueNavmeshBase.h"
#include "game/queues/QueueActorNavmeshBase.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class Demo_NavMeshCustomer : public QueueActorNavmeshBase {
public:
    static void Describe(platform::TypeBuilder<Demo_NavMeshCustomer>& t);

    void SetMoneyReceiver(IObjectReceiver<Demo_MoneyObject>* moneyPile) { _moneyPile.Reset(moneyPile); }
    void SetSuicidePlace(platform::Transform* suicidePlace) { _suicidePlace.Reset(suicidePlace); }

    // Starts paying: ActionStarted at once, then one note every _moneyDropInterval while the own stack
    // has notes, then ActionFinished. An empty stack finishes in the same step.
    void Act() override;
    // Walks to the exit point.
    void Leave() override;
    // After leaving, arriving anywhere means arriving at the exit: the customer is switched off.
    void OnCharacterControllerReachedDestination() override;

    bool HasLeft() const { return _left; }
    MoneyStack* CustomerMoneyStack() const { return _customerMoneyStack.Get(); }

protected:
    platform::Ref<MoneyStack> _customerMoneyStack;
    float _moneyDropInterval = 0.2f;
    platform::Ref<platform::Transform> _suicidePlace;
    platform::Ref<IObjectReceiver<Demo_MoneyObject>> _moneyPile;
    bool _left = false;

private:
    platform::Routine Pay();
};

class Demo_NavMeshCustomerQueue : public ActorQueueNavmeshBase<Demo_NavMeshCustomer> {
public:
    static void Describe(platform::TypeBuilder<Demo_NavMeshCustomerQueue>& t);

    // Gives the customer about to be served the pile to pay into and the next exit point in turn.
    void OnBeforeCurrentActorActs() override;

    int ExitIndex() const { return index; }

protected:
    platform::Ref<MoneyStack> _moneyStack;
    std::vector<platform::Ref<platform::Transform>> _suicidePositions;
    int index = 0;
};

class Demo_NavMeshCustomerSpawner : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_NavMeshCustomerSpawner>& t);

    // A copy of the template at the spawn point, joined to the queue. The copy is returned (null when
    // something is missing, which is logged). The spawner's earlier copies that have left are
    // destroyed first. None either while the line is full.
    Demo_NavMeshCustomer* SpawnCustomer();
    // The operation scene events call.
    void Spawn() { SpawnCustomer(); }

protected:
    platform::Ref<Demo_NavMeshCustomer> _customerTemplate;
    platform::Ref<platform::Transform> _spawnPosition;
    platform::Ref<Demo_NavMeshCustomerQueue> _customerQueue;
    // The most customers waiting in the line for a new one to join; 0: no limit.
    int _maxWaiting = 0;

private:
    std::vector<platform::Ref<Demo_NavMeshCustomer>> _spawned;
};
