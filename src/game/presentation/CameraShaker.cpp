/*
 * Shakes by raising the virtual camera's noise gain for _shakeDuration seconds, in a routine
 * started per call.
 */
#include "game/presentation/CameraShaker.h"

#include "game/foundation/KelvoLogger.h"

void CameraShaker::Start() {
    _noise = _cameraToShake;
}

void CameraShaker::ShakeCamera() {
    // Asked before its start hook, the noise stage is not looked up yet.
    if (!_noise) _noise = _cameraToShake;
    if (!_noise) {
        KelvoLogger::Warning("CameraShaker has no virtual camera to shake.", &GetSceneObject());
        return;
    }
    StartRoutine(Shake());
}

platform::Routine CameraShaker::Shake() {
    if (platform::VirtualCamera* noise = _noise.Get()) noise->SetNoiseAmplitudeGain(_shakeAmplitude);
    co_await platform::WaitSeconds{_shakeDuration};
    // The reference is fetched again because the camera may have gone during the wait. The gain
    // drops to 0, not to its value before the shake.
    if (platform::VirtualCamera* noise = _noise.Get()) noise->SetNoiseAmplitudeGain(0);
}
