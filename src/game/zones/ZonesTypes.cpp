/*
 * Gives the zone types the names under which the registry knows them. SimpleTrigger resolves its
 * type filters through a registry lookup when it wakes, so a type has to be registered before that
 * to be found.
 */
#include "game/zones/ZonesTypes.h"

#include "game/zones/BuildingLevelUnlockSetter.h"
#include "game/zones/GenericTypeInfo.h"
#include "game/zones/LayerTrigger.h"
#include "game/zones/MultiLayerTriggerHolder.h"
#include "game/zones/ObjectActivator.h"
#include "game/zones/ProgressTrigger.h"
#include "game/zones/SimpleTrigger.h"

void RegisterZonesTypes(platform::TypeRegistry& r) {
    // These numbers have to match the values of the enum in SimpleTrigger.h; a new trigger type
    // needs an entry here and a case in Awake.
    r.Enum<SimpleTrigger::TriggerType>("TriggerType", {{"GenericInterface", 0},
                                                       {"GenericComponent", 1},
                                                       {"Interface", 2},
                                                       {"Component", 3},
                                                       {"Layer", 4},
                                                       {"Tag", 5}});
    r.Record<GenericTypeInfo>("GenericTypeInfo");
    r.Component<SimpleTrigger>("SimpleTrigger");
    r.Component<TriggerCounter>("TriggerCounter");
    r.Component<LayerTrigger>("LayerTrigger");
    r.Component<MultiLayerTriggerHolder>("MultiLayerTriggerHolder");
    r.Component<ProgressTrigger>("ProgressTrigger");
    r.Component<ObjectActivator>("ObjectActivator");
    r.Component<BuildingLevelUnlockSetter>("BuildingLevelUnlockSetter");
}
