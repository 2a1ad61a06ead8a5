#pragma once
// The officer's driving: the jump into the car's seat (after which he is hidden and rides along as
// the seat's child) and the jump out onto the parking stop, after which he walks on his own again.
#include "game/vehicles/Car.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class Driver : public platform::Behaviour, public ICarDriver {
public:
    static void Describe(platform::TypeBuilder<Driver>& t);

    platform::SceneEvent<> OnGetInStart;
    platform::SceneEvent<> OnGetInFinish;
    platform::SceneEvent<> OnGetOutStart;
    platform::SceneEvent<> OnGetOutFinish;

    void GetInCar(Car* car) override;
    platform::Transform& DriverTransform() override { return GetTransform(); }
    void GetOutCar() override;

    // The car being driven or entered; none on foot.
    Car* CurrentCar() const { return _car.Get(); }

private:
    void GetInFinished();
    void GetOutFinished();

    platform::Ref<Car> _car;
    // The jump under way: a new one replaces it, so a get-in cut short by getting out never hides the
    // driver after he has left.
    platform::Sequence _jump;
};
