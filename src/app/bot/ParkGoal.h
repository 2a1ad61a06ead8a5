#pragma once
// At the wheel with nothing more to catch (or no room left): back into the parking stop, where he gets
// out and the carried prisoners are let out into his row. The stop is the one the car last stood in,
// or else the nearest one switched on. He gets out on driving into the stop, so a car still standing
// in it (nothing turned out to be in reach after all) first drives out along the bay and turns back.
// Over once he is out (the core ends a car goal then).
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

    platform::Vec3 Begin(GoalContext& c) override {
        _parking.Reset(_stop);
        const platform::Transform& pose = Pose(*_stop);
        _leaving = Flat(c.at, pose.Position()) < kInBay;
        return _leaving ? OutOfTheBay(pose) : pose.Position();
    }

    bool Chase(const GoalContext& c, platform::Vec3& place) override {
        const CarStop* stop = _parking.Get();
        if (!stop) return false;
        const platform::Transform& pose = Pose(*stop);
        if (_leaving && Flat(c.at, pose.Position()) >= kOutOfBay) _leaving = false;
        place = _leaving ? OutOfTheBay(pose) : pose.Position();
        return true;
    }

    bool Done(GoalContext& c) override { return !c.scan.car || !c.scan.car->IsDriven(); }

private:
    // Nearer the stop's pose than kInBay the car stands in the stop; out of it once kOutOfBay away
    // (the bay and half the car), on the way to a point kLeaveDistance ahead of the pose.
    static constexpr float kInBay = 5.0f;
    static constexpr float kOutOfBay = 9.0f;
    static constexpr float kLeaveDistance = 12.0f;

    static const platform::Transform& Pose(const CarStop& stop) {
        return stop.AlignPosition() ? *stop.AlignPosition() : stop.GetTransform();
    }
    // Straight on out of the bay, the way a car parked in it faces.
    static platform::Vec3 OutOfTheBay(const platform::Transform& pose) {
        const platform::Vec3 ahead = pose.Forward();
        return pose.Position() + platform::Vec3(ahead.x, 0, ahead.z) * kLeaveDistance;
    }

    CarStop* _stop = nullptr;
    platform::Ref<CarStop> _parking;
    bool _leaving = false;
};

}  // namespace app::bot
