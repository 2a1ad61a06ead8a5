/*
 * Fills one type registry in a single pass, handing the same reference to the engine's
 * registration functions first and then to those of the game's folders. It keeps no state and
 * checks no result; the sequence of the calls is all it decides.
 */
#include "game/GameTypes.h"

#include "game/analytics/AnalyticsTypes.h"
#include "game/analytics/loggers/AnalyticsLoggersTypes.h"
#include "game/debug/DebugTypes.h"
#include "game/demo/DemoTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/movement/MovementTypes.h"
#include "game/movement/player/PlayerTypes.h"
#include "game/payments/PaymentsTypes.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/presentation/PresentationGameTypes.h"
#include "game/progression/ProgressionTypes.h"
#include "game/queues/QueuesTypes.h"
#include "game/stacks/StacksTypes.h"
#include "game/station/StationTypes.h"
#include "game/tutorial/TutorialTypes.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/zones/ZonesTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/render/PresentationTypes.h"

// A new folder of types needs both its include above and its call here, placed after the calls for
// everything it builds on.
void RegisterGameTypes(platform::TypeRegistry& registry) {
    // In the order of the module lines (src/CMakeLists.txt), so that no folder registers before one
    // it builds on; scripts/check-order holds this list to it.
    platform::RegisterEngineTypes(registry);
    platform::RegisterPresentationTypes(registry);
    platform::RegisterPhysicsTypes(registry);
    platform::RegisterNavigationTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterZonesTypes(registry);
    RegisterEconomyTypes(registry);
    RegisterMovementTypes(registry);
    // This is the game's own presentation set, separate from the platform's one registered near
    // the top.
    RegisterGamePresentationTypes(registry);
    RegisterStacksTypes(registry);
    RegisterPaymentsTypes(registry);
    RegisterQueuesTypes(registry);
    // The player's folder lies inside movement, yet its call comes after stacks, payments and
    // queues: the place follows dependence, not nesting.
    RegisterPlayerTypes(registry);
    RegisterDemoTypes(registry);
    RegisterStationTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterVehiclesTypes(registry);
    RegisterAnalyticsTypes(registry);
    RegisterTutorialTypes(registry);
    // Likewise apart from its parent folder, analytics, with the tutorial types registered in
    // between.
    RegisterAnalyticsLoggersTypes(registry);
    RegisterDebugTypes(registry);
}
