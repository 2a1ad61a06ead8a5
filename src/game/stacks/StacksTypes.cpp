/*
 * Binds the carried-object types of the game, money notes and shields with their pools and stacks,
 * to string names in the registry it is given. Enums and plain records come first, then the
 * components, with the closed templates and bases entered as abstract types. Nothing is kept here:
 * the registry passed in holds the whole result.
 */
#include "game/stacks/StacksTypes.h"

#include "game/economy/Demo_MoneyPayment.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "game/stacks/MoneyStackSaver.h"
#include "game/stacks/ObjectScaleAnimationSettings.h"
#include "game/stacks/ObjectStackShiftSource.h"
#include "game/stacks/ObjectTravelAnimationSettings.h"
#include "game/stacks/ShieldObject.h"

void RegisterStacksTypes(platform::TypeRegistry& r) {
    // The numbers are written out rather than taken from the enumerators, so a renumbering of
    // TravelType has to be repeated here.
    r.Enum<TravelType>("TravelType", {{"Jump", 0}, {"Move", 1}, {"Spawn", 2}});
    r.Enum<ShieldObject::ShieldState>("ShieldState", {{"Broken", 0}, {"Restored", 1}});

    r.Record<ObjectTravelAnimationSettings>("ObjectTravelAnimationSettings");
    r.Record<ObjectScaleAnimationSettings>("ObjectScaleAnimationSettings");
    r.Record<ObjectScaleAndMoveAnimationSettings>("ObjectScaleAndMoveAnimationSettings");
    // Nested types go in under their bare name, without the enclosing class, as ShieldState does
    // above.
    r.Record<RandomizedObjectStackRecords::Vector3Bool>("Vector3Bool");
    r.Record<RandomizedObjectStackRecords::RandomVectorOptions>("RandomVectorOptions");

    // Money notes.
    r.Component<Demo_MoneyObject>("Demo_MoneyObject");
    r.Component<Demo_MoneyObjectPool>("Demo_MoneyObjectPool");
    r.Component<MoneyObjectStackInitializer>("MoneyObjectStackInitializer");
    r.Component<MoneySingleColumnStack>("MoneySingleColumnStack");
    r.Component<MoneyStack>("MoneyStack");
    r.Component<Demo_ShiftedMoneyStack>("Demo_ShiftedMoneyStack");
    r.Component<Demo_MoneyObjectPicker>("Demo_MoneyObjectPicker");
    r.Component<Demo_PickupableMoneyObjectStack>("Demo_PickupableMoneyObjectStack");
    r.Component<MoneyStackSaver>("MoneyStackSaver");
    // Paying with notes (the economy's generic source and collector, closed over the note here).
    r.Component<Demo_MoneySource>("Demo_MoneySource");
    r.Component<Demo_MoneyCollector>("Demo_MoneyCollector");
    // What trigger filters may name: {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames":
    // ["Demo_MoneyObject"]} and the like.
    r.Abstract<IValuedObjectSource<Demo_MoneyObject>>("IValuedObjectSource<Demo_MoneyObject>");
    r.Abstract<IObjectSource<Demo_MoneyObject>>("IObjectSource<Demo_MoneyObject>");
    r.Abstract<IObjectReceiver<Demo_MoneyObject>>("IObjectReceiver<Demo_MoneyObject>");
    r.Abstract<PooledObjectPicker<Demo_MoneyObject>>("PooledObjectPicker<Demo_MoneyObject>");
    r.Abstract<ResourceSourceBase<Demo_MoneyObject>>("ResourceSourceBase<Demo_MoneyObject>");

    // Shields.
    r.Component<ShieldObject>("ShieldObject");
    r.Component<ShieldObjectPool>("ShieldObjectPool");
    r.Component<ShieldObjectStack>("ShieldObjectStack");

    // Sway.
    r.Abstract<ShiftIntensitySource>("ShiftIntensitySource");
    // The base is stated explicitly, which tells the registry that this tracker is a
    // ShiftIntensitySource, the abstract type entered just before it.
    r.Component<CharacterMoveIntensityTracker>("CharacterMoveIntensityTracker").Base<ShiftIntensitySource>();
    r.Component<ObjectStackShiftSource>("ObjectStackShiftSource");
    r.Component<ShiftJointSpring>("ShiftJointSpring");
}
