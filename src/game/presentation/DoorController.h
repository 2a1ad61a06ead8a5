#pragma once
// An automatic door: it swings open, away from whoever steps into its volume first, and closes a
// moment after the last one has left. Someone coming back during the countdown keeps it open.
#include "game/zones/SimpleTrigger.h"
#include "platform/math/Ease.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class DoorController : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<DoorController>& t) {
        t.Field("_triggerCounter", &DoorController::_triggerCounter)
            .Field("_doorTransform", &DoorController::_doorTransform)
            .Field("_openAngle", &DoorController::_openAngle)
            .Field("_openDuration", &DoorController::_openDuration)
            .Field("_invertDirection", &DoorController::_invertDirection)
            .Field("_openEase", &DoorController::_openEase)
            .Field("_openEaseOvershoot", &DoorController::_openEaseOvershoot)
            .Field("_closeDuration", &DoorController::_closeDuration)
            .Field("_closeEase", &DoorController::_closeEase)
            .Field("_closeEaseOvershoot", &DoorController::_closeEaseOvershoot)
            .Field("_closeDelay", &DoorController::_closeDelay);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // side +1 or -1: which way the leaf turns about its vertical axis.
    void Open(float side);
    void Close();

    bool IsOpen() const { return _isOpen; }

    void Configure(TriggerCounter* counter, platform::Transform* door) {
        _triggerCounter.Reset(counter);
        _doorTransform.Reset(door);
    }
    void SetCloseDelay(float seconds) { _closeDelay = seconds; }

private:
    void HandleFirstEnter(platform::SceneObject* obj);
    void HandleLastExit(platform::SceneObject* obj);
    platform::Routine CloseCountdown();

    platform::Ref<TriggerCounter> _triggerCounter;
    platform::Ref<platform::Transform> _doorTransform;
    float _openAngle = 90;
    float _openDuration = 0.5f;
    bool _invertDirection = false;
    platform::Ease _openEase = platform::Ease::Linear;
    float _openEaseOvershoot = 1;
    float _closeDuration = 0.5f;
    platform::Ease _closeEase = platform::Ease::Linear;
    float _closeEaseOvershoot = 1;
    float _closeDelay = 2;
    platform::RoutineHandle _closeCountdownRoutine;
    platform::WaitSeconds _waitForCloseDelay;
    bool _hasCloseWait = false;
    bool _isOpen = false;
};
