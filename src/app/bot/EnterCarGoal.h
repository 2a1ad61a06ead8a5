#pragma once
// Into the police car when a trip is worth it: the car stands switched on at a parking stop with room
// in it, his row is empty (the car refuses him otherwise), he carries no shields (they would ride
// along while the station waits for them), and there is something to catch: an enemy car alive or a
// criminal lying. Or it carries prisoners already (a run that ended at the wheel) and a jail takes
// them: one drive into the stop lets them out. He walks into the get-in zone and stands there until
// he is driving.
//
// A trip is taken as soon as he has kept the station going for a while since the last one; before
// that only when nothing at the station wants him.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarStop.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "platform/core/Transform.h"

namespace app::bot {

class EnterCarGoal final : public Goal {
public:
    const char* Name() const override { return "police car"; }

    float Want(const GoalContext& c) override {
        const Car* car = c.scan.car.Get();
        const platform::Transform* zone = c.scan.getInZone.Get();
        if (!Usable(car) || car->IsDriven() || !zone || !zone->GetSceneObject().ActiveInHierarchy()) return 0;
        if (!Parked(c.scan, *car) || c.scan.LeadsPrisoners() || c.scan.CarriesShields()) return 0;
        // Prisoners still jumping out of it: they join his row in a moment.
        if (car->Releaser() && car->Releaser()->IsReleasing()) return 0;
        if (c.onFoot < kSettleSeconds) return 0;
        const bool toUnload = c.scan.Carried() > 0 && AnyJail(c.scan);
        const bool toCatch = c.scan.CarRoom() > 0 && (c.scan.AnyEnemyCar() || c.scan.AnyLying());
        if (!toUnload && !toCatch) return 0;
        return toUnload || c.onFoot >= kStationSeconds ? kWantCarTrip : kWantCarIdle;
    }

    platform::Vec3 Begin(GoalContext& c) override { return c.scan.getInZone->Position(); }

    bool Done(GoalContext& c) override {
        const Car* car = c.scan.car.Get();
        // Refused (a prisoner joined his row meanwhile): the zone does not fill again while he stays.
        return !Usable(car) || car->IsDriven() || c.scan.LeadsPrisoners();
    }

private:
    // On foot for this long since the last trip, a trip is due; and at least kSettleSeconds after
    // getting out before anything brings him back to the car.
    static constexpr float kStationSeconds = 60.0f;
    static constexpr float kSettleSeconds = 2.0f;
    // Parked: this near a switched-on stop's pose.
    static constexpr float kParkedRadius = 4.0f;

    static bool Parked(const Scan& scan, const Car& car) {
        const platform::Vec3 at = car.GetTransform().Position();
        for (const auto& ref : scan.stops) {
            const CarStop* stop = ref.Get();
            if (!Usable(stop)) continue;
            const platform::Transform* pose =
                stop->AlignPosition() ? stop->AlignPosition() : &stop->GetTransform();
            if (Flat(at, pose->Position()) <= kParkedRadius) return true;
        }
        return false;
    }
    static bool AnyJail(const Scan& scan) {
        for (const auto& place : scan.jails)
            if (Usable(place.jail.Get()) && place.zone) return true;
        return false;
    }
};

}  // namespace app::bot
