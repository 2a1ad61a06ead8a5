/*
 * Getting in and getting out take the same path: check what is needed, raise the start event,
 * replace the jump held in _jump, and let its completion call GetInFinished or GetOutFinished.
 * _car links the two, since GetOutCar finds the parking stop through it.
 */
#include "game/vehicles/Driver.h"

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/CarStop.h"

void Driver::Describe(platform::TypeBuilder<Driver>& t) {
    t.Field("_car", &Driver::_car)
        .Field("OnGetInStart", &Driver::OnGetInStart)
        .Field("OnGetInFinish", &Driver::OnGetInFinish)
        .Field("OnGetOutStart", &Driver::OnGetOutStart)
        .Field("OnGetOutFinish", &Driver::OnGetOutFinish);
}

void Driver::GetInCar(Car* car) {
    if (!car) {
        KelvoLogger::Warning("The driver was asked to get into no car.", &GetSceneObject());
        return;
    }
    // Raised before _car changes, so a listener asking CurrentCar still gets the old value.
    OnGetInStart.Invoke();
    _car.Reset(car);
    platform::Transform* seat = car->DriverJumpPoint();
    if (!seat) {
        KelvoLogger::Warning("The car has no driver's seat to jump to; the driver rides at its origin.",
                             &car->GetSceneObject());
        seat = &car->GetTransform();
    }
    // Killing a jump out still under way keeps its GetOutFinished from clearing the new _car.
    _jump.Kill();
    _jump = car->ScaleAndMoveSettings().CreateAnimation(seat, GetTransform(), platform::Vec3(0),
                                                        platform::Vec3(0));
    _jump.OnComplete([self = platform::Ref<Driver>(this)] {
        if (Driver* d = self.Get()) d->GetInFinished();
    });
}

void Driver::GetInFinished() {
    OnGetInFinish.Invoke();
    // Hidden while driving; he rides along as the seat's child.
    GetSceneObject().SetActive(false);
}

void Driver::GetOutCar() {
    Car* car = _car.Get();
    CarStop* stop = car ? car->carStop.Get() : nullptr;
    platform::Transform* landing = stop ? stop->JumpOutPosition() : nullptr;
    if (!landing) {
        KelvoLogger::Warning(!car    ? "The driver is in no car to get out of."
                             : !stop ? "The car is at no parking stop; the driver stays in."
                                     : "The parking stop has no jump-out position; the driver stays in.",
                             &GetSceneObject());
        // Nothing has changed up to here: a refusal raises no event and keeps _car.
        return;
    }
    OnGetOutStart.Invoke();
    // GetInFinished hid him, so he must be active again before the jump can be seen.
    GetSceneObject().SetActive(true);
    _jump.Kill();
    _jump =
        car->ExitAnimations().CreateAnimation(landing, GetTransform(), platform::Vec3(0), platform::Vec3(0));
    _jump.OnComplete([self = platform::Ref<Driver>(this)] {
        if (Driver* d = self.Get()) d->GetOutFinished();
    });
}

void Driver::GetOutFinished() {
    // Listeners run while _car is still set, so CurrentCar tells them which car he left.
    OnGetOutFinish.Invoke();
    // A root object again: he walks on his own, not along with the stop.
    GetTransform().SetParent(nullptr, true);
    _car.Reset();
}
