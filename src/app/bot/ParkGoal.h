#pragma once
// At the wheel with nothing more to catch (or no room left): back into the parking stop, where he gets
// out and the carried prisoners are let out into his row. The stop is the one the car last stood in,
// or else the nearest one switched on. Over once he is out (the core ends a car goal then).
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarStop.h"
#include "platform/core/Transform.h"

namespace app::bot {

class ParkGoal final : public Goal {
public:
    const char* Name() const override { return "parking stop"; }
    Ride Rides() const override { return Ride::Car; }

    float Want(const GoalContext& c) override {
        _stop = nullptr;
        const Car* car = c.scan.car.Get();
        if (!car) return 0;
        if (CarStop* last = car->carStop.Get(); Usable(last)) {
            _stop = last;
        } else {
            float nearestDistance = 0;
            for (const auto& ref : c.scan.stops) {
                CarStop* s = ref.Get();
                if (!Usable(s)) continue;
                const float d = Flat(c.at, Pose(*s).Position());
                if (!_stop || d < nearestDistance) _stop = s, nearestDistance = d;
            }
        }
        return _stop ? kWantPark : 0;
    }

    platform::Vec3 Begin(GoalContext&) override { return Pose(*_stop).Position(); }

    bool Done(GoalContext& c) override { return !c.scan.car || !c.scan.car->IsDriven(); }

private:
    static const platform::Transform& Pose(const CarStop& stop) {
        return stop.AlignPosition() ? *stop.AlignPosition() : stop.GetTransform();
    }

    CarStop* _stop = nullptr;
};

}  // namespace app::bot
