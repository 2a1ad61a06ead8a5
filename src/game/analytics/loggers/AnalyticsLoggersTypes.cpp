/*
 * Enters the analytics loggers into a type registry under text names: first an enum and a nested
 * record, then the components themselves. It creates no logger and keeps no state; each type
 * becomes known to the passed registry through its own call, so a new logger needs a line here.
 */
#include "game/analytics/loggers/AnalyticsLoggersTypes.h"

#include "game/analytics/loggers/AnalyticsLoggers.h"
#include "game/analytics/loggers/AnalyticsMeasurements.h"

void RegisterAnalyticsLoggersTypes(platform::TypeRegistry& r) {
    // Names and numbers are paired by hand, so a value added to the enum must be added here too
    // before the registry knows it.
    r.Enum<AnalyticsEventType>("AnalyticsEventType", {{"Unlock", 0}, {"Buy", 1}});
    r.Record<Analytics_CarEventLogger::LogName>("Analytics_CarEventLogger.LogName");

    r.Component<Analytics_BadCarDestroyLogger>("Analytics_BadCarDestroyLogger");
    r.Component<Analytics_CarEventLogger>("Analytics_CarEventLogger");
    r.Component<Analytics_LevelUpEventLogger>("Analytics_LevelUpEventLogger");
    r.Component<Analytics_MoneyEarnLogger>("Analytics_MoneyEarnLogger");
    r.Component<Analytics_ObjectBoughtEventLogger>("Analytics_ObjectBoughtEventLogger");
    r.Component<Analytics_ObjectFirstTimeAppearEventLogger>("Analytics_ObjectFirstTimeAppearEventLogger");
    r.Component<Analytics_ObjectUnlockEventLogger>("Analytics_ObjectUnlockEventLogger");
    r.Component<Analytics_PlayerStateLogger>("Analytics_PlayerStateLogger");
    r.Component<Analytics_ResourceSpendLogger>("Analytics_ResourceSpendLogger");
    r.Component<Analytics_TutorialTargetCompleteEventLogger>("Analytics_TutorialTargetCompleteEventLogger");

    r.Component<Analytics_UnlockLogSaveManager>("Analytics_UnlockLogSaveManager");
    r.Component<PlayerStateEventCaller>("PlayerStateEventCaller");
    r.Component<FpsEventLoger>("FpsEventLoger");
}
