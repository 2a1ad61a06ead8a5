/*
 * Start launches one endless routine that switches the lights object on and off through the same
 * two methods the scene can call as operations.
 */
#include "game/vehicles/CarAlertLight.h"

#include "game/foundation/KelvoLogger.h"

void CarAlertLight::Describe(platform::TypeBuilder<CarAlertLight>& t) {
    t.Field("_alertInterval", &CarAlertLight::_alertInterval, platform::FieldRange{0, 1e6})
        .Field("_alertDuration", &CarAlertLight::_alertDuration, platform::FieldRange{0, 1e6})
        .Field("_alertLightsObject", &CarAlertLight::_alertLightsObject)
        .Operation("EnableAlert", &CarAlertLight::EnableAlert)
        .Operation("DisableAlert", &CarAlertLight::DisableAlert);
}

void CarAlertLight::Start() {
    // Only a warning: the routine still runs, and both switches then do nothing.
    if (!_alertLightsObject) {
        KelvoLogger::Warning("The car's alert light has no lights to switch.", &GetSceneObject());
    }
    StartRoutine(Flash());
}

platform::Routine CarAlertLight::Flash() {
    for (;;) {
        // The wait comes first, so with 120 and 5 the lights come on at about 120 seconds, go off
        // at 125 and return at 245.
        co_await platform::WaitSeconds{_alertInterval};
        EnableAlert();
        co_await platform::WaitSeconds{_alertDuration};
        DisableAlert();
    }
}

void CarAlertLight::EnableAlert() {
    if (platform::SceneObject* lights = _alertLightsObject.Get()) lights->SetActive(true);
}

void CarAlertLight::DisableAlert() {
    if (platform::SceneObject* lights = _alertLightsObject.Get()) lights->SetActive(false);
}
