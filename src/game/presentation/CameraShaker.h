#pragma once
// Shakes a virtual camera for a moment (a car crash, an explosion). Overlapping shakes end when the
// first one's time is up.
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/routines/Routine.h"

class CameraShaker : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CameraShaker>& t) {
        t.Field("_cameraToShake", &CameraShaker::_cameraToShake, platform::Required)
            .Field("_shakeAmplitude", &CameraShaker::_shakeAmplitude)
            .Field("_shakeDuration", &CameraShaker::_shakeDuration)
            .Operation("ShakeCamera", &CameraShaker::ShakeCamera);
    }

    void Start() override;
    void ShakeCamera();

protected:
    platform::Ref<platform::VirtualCamera> _cameraToShake;
    float _shakeAmplitude = 0;
    float _shakeDuration = 0;
    // The virtual camera's noise stage (it lives on the virtual camera itself).
    platform::Ref<platform::VirtualCamera> _noise;

private:
    platform::Routine Shake();
};
