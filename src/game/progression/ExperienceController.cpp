/*
 * Opens a building by activating its money collector and deactivating its lock object.
 * UnlockBuilding is reached as a described operation or from Start, which compares the current
 * level index with the threshold.
 */
#include "game/progression/ExperienceController.h"

#include "game/foundation/KelvoLogger.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/progression/XPManager.h"

void ExperienceController::Describe(platform::TypeBuilder<ExperienceController>& t) {
    t.Field("_lockObject", &ExperienceController::_lockObject)
        .Field("_moneyCollector", &ExperienceController::_moneyCollector, platform::Required)
        .Field("_openFromLevelIndex", &ExperienceController::_openFromLevelIndex,
               platform::FieldRange{-1, 1000})
        .Operation("UnlockBuilding", &ExperienceController::UnlockBuilding);
}

void ExperienceController::UnlockBuilding() {
    if (Demo_MoneyCollector* collector = _moneyCollector.Get()) {
        collector->GetSceneObject().SetActive(true);
    } else {
        KelvoLogger::Warning("ExperienceController has no money collector to put out", &GetSceneObject());
    }
    // The lock goes even when the collector is missing.
    if (platform::SceneObject* lock = _lockObject.Get()) lock->SetActive(false);
}

void ExperienceController::Start() {
    if (_openFromLevelIndex < 0) return;
    const XPManager* xp = XPManager::Instance();
    // With a threshold of 3, index 3 or 5 opens the building here, while index 2 leaves it locked.
    if (xp && xp->CurrentLevelIndex() >= _openFromLevelIndex) UnlockBuilding();
}
