#include "game/progression/ExperienceController.h"

#include "game/foundation/KelvoLogger.h"
#include "game/payments/Demo_MoneyPayment.h"

void ExperienceController::Describe(platform::TypeBuilder<ExperienceController>& t) {
    t.Field("_lockObject", &ExperienceController::_lockObject)
        .Field("_moneyCollector", &ExperienceController::_moneyCollector, platform::Required)
        .Operation("UnlockBuilding", &ExperienceController::UnlockBuilding);
}

void ExperienceController::UnlockBuilding() {
    if (Demo_MoneyCollector* collector = _moneyCollector.Get()) {
        collector->GetSceneObject().SetActive(true);
    } else {
        KelvoLogger::Warning("ExperienceController has no money collector to put out", &GetSceneObject());
    }
    if (platform::SceneObject* lock = _lockObject.Get()) lock->SetActive(false);
}
