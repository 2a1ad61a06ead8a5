#pragma once
// The police car's roof lights flash up now and then, driven or not: every _alertInterval seconds
// they come on for _alertDuration seconds.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class CarAlertLight : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarAlertLight>& t);

    void EnableAlert();
    void DisableAlert();

    void Start() override;

private:
    platform::Routine Flash();

    float _alertInterval = 120;
    float _alertDuration = 5;
    platform::Ref<platform::SceneObject> _alertLightsObject;
};
