#pragma once
// What the demonstration scenes' customer spawners share: a spawner that runs for hours must not keep
// every customer it ever made. A customer who has left is switched off and kept as he is (where he
// went out) until his spawner makes the next one, and destroyed then.
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/SceneData.h"

// Destroys the customers of `spawned` who have left and are switched off, and forgets them and those
// already gone.
template <class TCustomer>
void DestroyLeftCustomers(std::vector<platform::Ref<TCustomer>>& spawned) {
    std::erase_if(spawned, [](const platform::Ref<TCustomer>& ref) {
        TCustomer* customer = ref.Get();
        if (!customer) return true;
        platform::SceneObject& object = customer->GetSceneObject();
        if (!customer->HasLeft() || object.ActiveSelf()) return false;
        platform::Engine::Destroy(object);
        return true;
    });
}

// A copy of the template at `at`, joined to `queue`, once those who have left are cleared away; none
// while `maxWaiting` (above 0) customers already wait, so a line joined faster than it is served
// does not grow without end.
template <class TCustomer, class TQueue>
TCustomer* SpawnCustomerInto(const TCustomer& templ, TQueue& queue, const platform::Transform& at,
                             int maxWaiting, std::vector<platform::Ref<TCustomer>>& spawned) {
    DestroyLeftCustomers(spawned);
    if (maxWaiting > 0 && queue.WaitingCount() >= maxWaiting) return nullptr;
    platform::SceneObject& copy =
        platform::Instantiate(templ.GetSceneObject(), at.Position(), templ.GetTransform().Rotation());
    auto* customer = copy.GetComponent<TCustomer>();
    if (customer) spawned.emplace_back(customer);
    queue.Join(customer);
    return customer;
}
