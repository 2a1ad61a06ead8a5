/*
 * Makes the analytics settings asset, the two analytics components and the enum one of the
 * settings uses known to the registry under fixed text names.
 */
#include "game/analytics/AnalyticsTypes.h"

#include "game/analytics/AnalyticsSettings.h"
#include "game/analytics/EventsManager.h"
#include "game/analytics/HeatmapScript.h"

void RegisterAnalyticsTypes(platform::TypeRegistry& r) {
    using platform::analytics::DependencyStatus;
    // Registered ahead of AnalyticsSettings, which has a field of this type. The pairs are written
    // by hand, so a status added to the enum needs its entry here too.
    r.Enum<DependencyStatus>("DependencyStatus", {{"Available", 0},
                                                  {"UnavailableDisabled", 1},
                                                  {"UnavailableInvalid", 2},
                                                  {"UnavailableMissing", 3},
                                                  {"UnavailablePermission", 4},
                                                  {"UnavailableUpdateRequired", 5},
                                                  {"UnavailableUpdating", 6},
                                                  {"UnavailableOther", 7}});
    r.Asset<AnalyticsSettings>("AnalyticsSettings");
    r.Component<EventsManager>("EventsManager");
    r.Component<HeatmapScript>("HeatmapScript");
}
