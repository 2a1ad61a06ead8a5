/*
 * Carries a walking customer from spawning to removal. The spawner's copy joins the queue, the
 * queue equips it in OnBeforeCurrentActorActs, Act pays through the Pay routine, and Leave sends
 * it off. The flag _left links the last steps: Leave sets it, the arrival handler switches the
 * customer off because of it, and the spawner's next call destroys customers that are both marked
 * and switched off.
 */
#include "game/demo/Demo_NavMeshCustomer.h"

#include "game/demo/DemoCustomers.h"
#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/SceneData.h"

void Demo_NavMeshCustomer::Describe(platform::TypeBuilder<Demo_NavMeshCustomer>& t) {
    t.Base<QueueActorNavmeshBase>()
        .Field("_customerMoneyStack", &Demo_NavMeshCustomer::_customerMoneyStack)
        .Field("_moneyDropInterval", &Demo_NavMeshCustomer::_moneyDropInterval)
        .Field("_suicidePlace", &Demo_NavMeshCustomer::_suicidePlace)
        .Field("_moneyPile", &Demo_NavMeshCustomer::_moneyPile)
        .Field("_left", &Demo_NavMeshCustomer::_left);
}

void Demo_NavMeshCustomer::Act() {
    StartRoutine(Pay());
}

platform::Routine Demo_NavMeshCustomer::Pay() {
    // Raised before the stack is looked at, so a customer with no notes or no pile still reports a
    // start and then a finish.
    RaiseActionStartedEvent();
    const platform::WaitSeconds betweenNotes{_moneyDropInterval};
    for (;;) {
        // Both references are read again after every wait, as the stack or the pile may have gone
        // in the meantime.
        MoneyStack* own = _customerMoneyStack.Get();
        IObjectReceiver<Demo_MoneyObject>* pile = _moneyPile.Get();
        if (!own || !own->HasObject()) break;
        if (!pile) {
            // Nobody to pay: the notes stay with the customer rather than being dropped on nothing.
            KelvoLogger::Warning("The customer has no money pile to pay into.", &GetSceneObject());
            break;
        }
        if (Demo_MoneyObject* note = own->GetObject()) pile->ReceiveObject(note);
        // The wait follows the last note too: three notes at 0.2 seconds go at 0, 0.2 and 0.4, and
        // the finish is raised at about 0.6.
        co_await betweenNotes;
    }
    RaiseActionFinishedEvent();
}

void Demo_NavMeshCustomer::Leave() {
    // Set ahead of both ways out, because the spawner clears away only customers that have left
    // and are inactive; one switched off below without this mark would be kept.
    _left = true;
    CharacterControllerDestination* controller = CharacterController();
    const platform::Transform* exit = _suicidePlace.Get();
    if (!controller || !exit) {
        // Without a way out the customer just goes, where it stands.
        GetSceneObject().SetActive(false);
        return;
    }
    controller->SetDestination(exit->Position());
}

void Demo_NavMeshCustomer::OnCharacterControllerReachedDestination() {
    QueueActorNavmeshBase::OnCharacterControllerReachedDestination();
    // Arrivals at a place in the queue come through here as well; until Leave has run the flag is
    // false and the customer stays on.
    if (_left) GetSceneObject().SetActive(false);
}

void Demo_NavMeshCustomerQueue::Describe(platform::TypeBuilder<Demo_NavMeshCustomerQueue>& t) {
    DescribeFields(t);
    t.Field("_moneyStack", &Demo_NavMeshCustomerQueue::_moneyStack)
        .Field("_suicidePositions", &Demo_NavMeshCustomerQueue::_suicidePositions)
        .Field("index", &Demo_NavMeshCustomerQueue::index);
}

void Demo_NavMeshCustomerQueue::OnBeforeCurrentActorActs() {
    Demo_NavMeshCustomer* customer = CurrentActor();
    if (!customer) return;
    // Given before the exits are checked, so a queue without exit points still gets its customers'
    // notes.
    customer->SetMoneyReceiver(_moneyStack.Get());
    if (_suicidePositions.empty()) {
        KelvoLogger::Warning("The customer queue has no exit points.", &GetSceneObject());
        return;
    }
    // Steps first and uses the result after: with three exits and index at 0, customers get 1, 2,
    // 0, 1. The remainder also brings a configured index that is too large back into the list, for
    // example 7 becomes 8 % 3 = 2.
    index = (index + 1) % static_cast<int>(_suicidePositions.size());
    customer->SetSuicidePlace(_suicidePositions[static_cast<size_t>(index)].Get());
}

void Demo_NavMeshCustomerSpawner::Describe(platform::TypeBuilder<Demo_NavMeshCustomerSpawner>& t) {
    t.Field("_customerTemplate", &Demo_NavMeshCustomerSpawner::_customerTemplate, platform::Required)
        .Field("_spawnPosition", &Demo_NavMeshCustomerSpawner::_spawnPosition)
        .Field("_customerQueue", &Demo_NavMeshCustomerSpawner::_customerQueue, platform::Required)
        .Field("_maxWaiting", &Demo_NavMeshCustomerSpawner::_maxWaiting, platform::FieldRange{0, 1000})
        .Operation("SpawnCustomer", &Demo_NavMeshCustomerSpawner::Spawn);
}

Demo_NavMeshCustomer* Demo_NavMeshCustomerSpawner::SpawnCustomer() {
    const Demo_NavMeshCustomer* templ = _customerTemplate.Get();
    Demo_NavMeshCustomerQueue* queue = _customerQueue.Get();
    if (!templ || !queue) {
        KelvoLogger::Warning("The customer spawner needs a customer template and a queue.",
                             &GetSceneObject());
        return nullptr;
    }
    // Only the position is taken from here; the copy's rotation comes from the template.
    const platform::Transform& at = _spawnPosition ? *_spawnPosition.Get() : GetTransform();
    return SpawnCustomerInto(*templ, *queue, at, _maxWaiting, _spawned);
}
