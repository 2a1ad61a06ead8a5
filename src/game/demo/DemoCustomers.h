#pragma once
// What the demonstration scenes' customer spawners share: a spawner that runs for hours must not keep
// every customer it ever made. A customer who has left is switched off and kept as he is (where he
// went out) until his spawner makes the next one, and destroyed then.
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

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
