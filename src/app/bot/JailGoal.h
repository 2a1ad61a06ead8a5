#pragma once
// Prisoners in his row and a jail open: into the jail's check-in zone, standing there until the jail
// has taken the whole row (their notes land on the jail's pile, which the pile goal collects).
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/vehicles/Jail.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/core/Transform.h"

namespace app::bot {

class JailGoal final : public Goal {
public:
    const char* Name() const override { return "jail"; }

    float Want(const GoalContext& c) override {
        _nearest = nullptr;
        if (!c.scan.LeadsPrisoners()) return 0;
        float nearestDistance = 0;
        for (const auto& place : c.scan.jails) {
            const SimpleTrigger* zone = place.zone.Get();
            if (!Usable(place.jail.Get()) || !zone || !zone->GetSceneObject().ActiveInHierarchy()) continue;
            const float d = Flat(c.at, zone->GetTransform().Position());
            if (!_nearest || d < nearestDistance) _nearest = &place, nearestDistance = d;
        }
        return _nearest ? kWantJail : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _jail = _nearest->jail;
        return _nearest->zone->GetTransform().Position();
    }

    bool Done(GoalContext& c) override { return !Usable(_jail.Get()) || !c.scan.LeadsPrisoners(); }

private:
    const Scan::JailPlace* _nearest = nullptr;
    platform::Ref<Jail> _jail;
};

}  // namespace app::bot
