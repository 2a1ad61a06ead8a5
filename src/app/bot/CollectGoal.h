#pragma once
// At the wheel with room in the car: over the nearest criminal lying about, which flies in when the
// car touches it. One the car could not get to in time is left alone for a few minutes: it lies where
// no road leads (until a crash knocks it back onto one).
#include <vector>

#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/vehicles/EnemyResource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace app::bot {

class CollectGoal final : public Goal {
public:
    CollectGoal() { _outOfReach.reserve(kOutOfReachRoom); }

    const char* Name() const override { return "lying criminal"; }
    Ride Rides() const override { return Ride::Car; }
    bool DrivesThrough() const override { return true; }

    float Want(const GoalContext& c) override {
        _nearest = nullptr;
        if (c.scan.CarRoom() <= 0) return 0;
        _nearest = NearestOf(c.scan.Uncaught(), c.at,
                             [this](EnemyResource* r) { return Scan::Lying(r) && !OutOfReach(r); });
        return _nearest ? kWantCollect : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _target.Reset(_nearest);
        return _nearest->GetTransform().Position();
    }

    bool Chase(const GoalContext&, platform::Vec3& place) override {
        const EnemyResource* r = _target.Get();
        if (!r) return false;
        place = r->GetTransform().Position();  // knocked about by the cars
        return true;
    }

    bool Done(GoalContext& c) override { return !Scan::Lying(_target.Get()) || c.scan.CarRoom() <= 0; }

    float Finish(GoalContext& c) override {
        EnemyResource* r = _target.Get();
        const float now = platform::Time::GameTime();
        // Caught ones, any that went back to their pool, and those left alone long enough are forgotten.
        std::erase_if(_outOfReach,
                      [now](const Left& o) { return !Scan::Lying(o.criminal.Get()) || now >= o.until; });
        // Still lying, with room for it and the trip still on: the car did not get there.
        if (Scan::Lying(r) && c.driving && c.scan.CarRoom() > 0 && _outOfReach.size() < kOutOfReachRoom) {
            const platform::Vec3 p = r->GetTransform().Position();
            platform::log::Debug(
                "autoplay bot: the car could not get to the criminal at ({:.1f}, {:.1f}, {:.1f}); "
                "left alone for a while",
                p.x, p.y, p.z);
            _outOfReach.push_back({platform::Ref<EnemyResource>(r), now + kLeaveAloneSeconds});
        }
        return 0;
    }

private:
    static constexpr size_t kOutOfReachRoom = 32;
    static constexpr float kLeaveAloneSeconds = 180.0f;

    struct Left {
        platform::Ref<EnemyResource> criminal;
        float until;
    };

    bool OutOfReach(const EnemyResource* r) const {
        const float now = platform::Time::GameTime();
        for (const Left& o : _outOfReach)
            if (o.criminal.Get() == r && now < o.until) return true;
        return false;
    }

    EnemyResource* _nearest = nullptr;
    platform::Ref<EnemyResource> _target;
    std::vector<Left> _outOfReach;
};

}  // namespace app::bot
