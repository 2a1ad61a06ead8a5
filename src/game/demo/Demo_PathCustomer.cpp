/*
 * Runs a path customer's short life: the spawner's copy joins the queue and receives its path
 * there, Act makes it jump and reports the finish on landing, and Leave marks it and switches it
 * off in one step. Switching off leads to OnDisable, which stops a jump still under way. The
 * customer is then ready to be destroyed at the spawner's next call.
 */
#include "game/demo/Demo_PathCustomer.h"

#include "game/demo/DemoCustomers.h"
#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/SceneData.h"

void Demo_PathCustomer::Act() {
    KelvoLogger::Message("Acting", &GetSceneObject());
    platform::Transform& t = GetTransform();
    _jump = platform::DOJump(t, t.Position(), 2.0f, 1, 1.0f);
    // The callback holds a reference instead of a bare pointer, so if the customer is gone by the
    // time the jump ends, Get gives null and nothing is raised.
    platform::Ref<Demo_PathCustomer> self(this);
    _jump.OnComplete([self] {
        if (Demo_PathCustomer* customer = self.Get()) customer->RaiseActionFinishedEvent();
    });
}

void Demo_PathCustomer::Leave() {
    _left = true;
    GetSceneObject().SetActive(false);
}

void Demo_PathCustomer::SetPath(platform::BezierPath* path) {
    if (BezierPathFollower* follower = PathFollower()) {
        follower->SetPath(path);
    } else {
        // Only logged: Join has already put the customer in the line, and it stays there without a
        // path.
        KelvoLogger::Warning("The path customer has no path follower.", &GetSceneObject());
    }
}

void Demo_PathCustomer::OnDisable() {
    QueueActorPathBase::OnDisable();
    // A jump cut short by switching the customer off would finish an action nobody waits for.
    _jump.Kill();
}

void Demo_PathCustomerQueue::OnBeforeCurrentActorActs() {
    // Nothing is handed over at this point, as the path was already given on joining.
    KelvoLogger::Message("Passing info", &GetSceneObject());
}

void Demo_PathCustomerQueue::Join(Demo_PathCustomer* newActor) {
    ActorQueuePathBase<Demo_PathCustomer>::Join(newActor);
    // SpawnCustomerInto passes null when the copy has no customer component, hence the check.
    if (newActor) newActor->SetPath(QueuePath());
}

void Demo_PathCustomerSpawner::Describe(platform::TypeBuilder<Demo_PathCustomerSpawner>& t) {
    t.Field("_customerTemplate", &Demo_PathCustomerSpawner::_customerTemplate, platform::Required)
        .Field("_spawnPosition", &Demo_PathCustomerSpawner::_spawnPosition)
        .Field("_customerQueue", &Demo_PathCustomerSpawner::_customerQueue, platform::Required)
        .Field("_maxWaiting", &Demo_PathCustomerSpawner::_maxWaiting, platform::FieldRange{0, 1000})
        .Operation("SpawnCustomer", &Demo_PathCustomerSpawner::Spawn);
}

Demo_PathCustomer* Demo_PathCustomerSpawner::SpawnCustomer() {
    const Demo_PathCustomer* templ = _customerTemplate.Get();
    Demo_PathCustomerQueue* queue = _customerQueue.Get();
    if (!templ || !queue) {
        KelvoLogger::Warning("The path customer spawner needs a customer template and a queue.",
                             &GetSceneObject());
        return nullptr;
    }
    // Without a spawn point the copy appears at the spawner's own position.
    const platform::Transform& at = _spawnPosition ? *_spawnPosition.Get() : GetTransform();
    return SpawnCustomerInto(*templ, *queue, at, _maxWaiting, _spawned);
}
