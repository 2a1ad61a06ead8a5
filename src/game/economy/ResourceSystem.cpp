#include "game/economy/ResourceSystem.h"

#include <limits>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/SaveJson.h"

void ResourceSystem::Download() {
    const GameData* data = GameDatabase::GameData();
    for (const auto& ref : resources) {
        Resource* resource = ref.Get();
        if (!resource) continue;
        int amount = resource->StartingAmount();
        if (data) {
            const auto& stored = data->ResourceData().Resources();
            // Earning saturates and spending checks the amount first, so no game leaves an amount
            // below 0: a saved one is an edited save, and would show the player a debt.
            if (auto it = stored.find(resource->Id()); it != stored.end())
                amount = SaveJson::ClampSaved(it->second, 0, std::numeric_limits<int>::max(),
                                              "The saved amount of resource '" + resource->Id() + "'");
        }
        resource->InitializeValue(amount);
        resource->AmountChanged.Subscribe(this, &ResourceSystem::InvokeUpdatedEvent);
    }
}

void ResourceSystem::Upload() {
    GameData* data = GameDatabase::GameData();
    if (!data) {
        KelvoLogger::Warning(
            std::string("The resource amounts cannot be saved before the game data is loaded"), this);
        return;
    }
    auto& stored = data->ResourceData().Resources();
    for (const auto& ref : resources)
        if (const Resource* resource = ref.Get()) stored[resource->Id()] = resource->Amount();
}

void ResourceSystem::InvokeUpdatedEvent(int) {
    _updated.Invoke();
}
