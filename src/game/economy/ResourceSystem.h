#pragma once
// The resources whose amounts are saved. As a database subsystem it restores every listed amount from
// GameData after loading and writes them back before each save; any amount change marks the save
// document dirty.
#include <vector>

#include "game/economy/Resource.h"
#include "game/persistence/IDatabaseSubsystem.h"
#include "platform/core/Asset.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class ResourceSystem : public platform::Asset, public IDatabaseSubsystem {
public:
    platform::Event<>& Updated() override { return _updated; }
    // Amount of each listed resource: the stored one, or its starting amount. Drops every earlier
    // listener of the resources, so listeners must subscribe after this.
    void Download() override;
    void Upload() override;

    // In configuration order.
    const std::vector<platform::Ref<Resource>>& Resources() const { return resources; }

    void InvokeUpdatedEvent(int amount);

    static void Describe(platform::TypeBuilder<ResourceSystem>& t) {
        t.Field("resources", &ResourceSystem::resources);
    }

private:
    std::vector<platform::Ref<Resource>> resources;
    platform::Event<> _updated;
};
