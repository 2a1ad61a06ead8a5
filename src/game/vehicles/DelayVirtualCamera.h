#pragma once
// A shot that should linger before it hands the view back (the car camera after the officer got
// out): DisableCamera switches the camera object off only after `delay` seconds.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class DelayVirtualCamera : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<DelayVirtualCamera>& t);

    void DisableCamera();

    float delay = 3;

private:
    platform::Routine DisableLater();
};
