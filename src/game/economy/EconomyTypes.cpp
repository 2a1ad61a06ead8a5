/*
 * Registers the economy's assets, the price record and the components under the names that
 * identify them in the type registry.
 */
#include "game/economy/EconomyTypes.h"

#include "game/economy/IValueCollector.h"
#include "game/economy/Price.h"
#include "game/economy/ResourceCollectorSaveHandler.h"
#include "game/economy/ResourceCollectorUI.h"
#include "game/economy/Resource.h"
#include "game/economy/ResourceSystem.h"
#include "game/economy/UI_ResourceDisplay.h"

void RegisterEconomyTypes(platform::TypeRegistry& r) {
    r.Asset<Resource>("Resource");
    r.Asset<ResourceSystem>("ResourceSystem");
    r.Record<Price>("Price");
    // Abstract, as it has only pure virtual methods; the save handler and the pad display look
    // collectors up through this interface.
    r.Abstract<IValueCollector>("IValueCollector");
    r.Component<ResourceCollectorSaveHandler>("ResourceCollectorSaveHandler");
    r.Component<UI_ResourceDisplay>("UI_ResourceDisplay");
    r.Component<ResourceCollectorUI>("ResourceCollectorUI");
}
