/*
 * Fills the registry passed in with the foundation's types, each under the string that data uses
 * for it. The calls are grouped by kind: enumerations, value assets and the game event, reference
 * records, then the listener base and the components. No state is kept here; the registry is all
 * that changes.
 */
#include "game/foundation/FoundationTypes.h"

#include "game/foundation/BaseEventListener.h"
#include "game/foundation/DontDestroyOnLoad.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/LifecycleSceneEvents.h"
#include "game/foundation/ProgressEventsListener.h"
#include "game/foundation/ValueAsset.h"
#include "game/foundation/ValueReference.h"
#include "game/foundation/VectorExtensions.h"

void RegisterFoundationTypes(platform::TypeRegistry& r) {
    // The numbers repeat the enumerators' values in BaseEventListener.h (StartDestroy is 1 in
    // both), so a change there needs the same change here.
    r.Enum<BaseEventListener::EventSubscribeMethod>(
        "EventSubscribeMethod", {{"AwakeDestroy", 0}, {"StartDestroy", 1}, {"EnableDisable", 2}});
    // Combinations get names too, so data written back reads as names rather than numbers.
    r.Enum<Axis>("Axis",
                 {{"None", 0}, {"X", 1}, {"Y", 2}, {"XY", 3}, {"Z", 4}, {"XZ", 5}, {"YZ", 6}, {"XYZ", 7}});

    r.Asset<AnimationCurveAsset>("AnimationCurveAsset");
    r.Asset<BoolAsset>("BoolAsset");
    r.Asset<FloatAsset>("FloatAsset");
    r.Asset<IntAsset>("IntAsset");
    r.Asset<StringAsset>("StringAsset");
    r.Asset<Vector2Asset>("Vector2Asset");
    r.Asset<Vector3Asset>("Vector3Asset");
    r.Asset<GameEvent>("GameEvent");

    r.Record<AnimationCurveReference>("AnimationCurveReference");
    r.Record<BoolReference>("BoolReference");
    r.Record<FloatReference>("FloatReference");
    r.Record<IntReference>("IntReference");
    r.Record<StringReference>("StringReference");
    r.Record<Vector2Reference>("Vector2Reference");
    r.Record<Vector3Reference>("Vector3Reference");

    // Registered as abstract because its subscribe and unsubscribe methods are pure virtual, so no
    // instance of it can be made.
    r.Abstract<BaseEventListener>("BaseEventListener");
    r.Component<DontDestroyOnLoad>("DontDestroyOnLoad");
    r.Component<GameEventListener>("GameEventListener");
    r.Component<ProgressEventsListener>("ProgressEventsListener");
    r.Component<OnAwakeSceneEvent>("OnAwakeSceneEvent");
    r.Component<OnStartSceneEvent>("OnStartSceneEvent");
    r.Component<OnEnableSceneEvent>("OnEnableSceneEvent");
    r.Component<OnDisableSceneEvent>("OnDisableSceneEvent");
    r.Component<OnDestroySceneEvent>("OnDestroySceneEvent");
    r.Component<OnEnableOnDisableSceneEvent>("OnEnableOnDisableSceneEvent");
}
