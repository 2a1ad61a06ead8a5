#pragma once
// At the wheel with room in the car: after the nearest enemy car, where it is now, and through it at
// full speed (a fast ram costs it two hit points, a slow one one). Over when it dies or once a ram
// has cost it a hit point (knocked away and stunned, it is gone after again as a new ram). A ram is
// the moment the cars meet: pushing on against it (stunned when they met, or the police car held up
// behind it) counts for nothing, so when the cars stay together the car first drives off a little
// and comes again.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/vehicles/EnemyCar.h"
#include "platform/core/Transform.h"

namespace app::bot {

class RamGoal final : public Goal {
public:
    const char* Name() const override { return "enemy car"; }
    Ride Rides() const override { return Ride::Car; }
    bool DrivesThrough() const override { return true; }

    float Want(const GoalContext& c) override {
        _nearest = nullptr;
        if (c.scan.CarRoom() <= 0) return 0;
        _nearest = NearestOf(c.scan.EnemyCars(), c.at, [](EnemyCar* e) { return Scan::Alive(e); });
        return _nearest ? kWantRam : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _target.Reset(_nearest);
        _hitPoints = _nearest->HitPoints();
        _last = _nearest->GetTransform().Position();
        _velocity = platform::Vec3(0);
        _together = 0;
        _backOff = 0;
        return _last;
    }

    // Where it will be by the time the car gets there, roughly: it drives on meanwhile.
    bool Chase(const GoalContext& c, platform::Vec3& place) override {
        const EnemyCar* e = _target.Get();
        if (!e || c.dt <= 0) return false;
        const platform::Vec3 now = e->GetTransform().Position();
        _velocity = platform::Lerp(_velocity, (now - _last) / c.dt, kVelocitySmoothing);
        _last = now;
        const float apart = Flat(c.at, now);
        if (_backOff > 0) {
            _backOff -= c.dt;
            place = _away;
            return true;
        }
        _together = apart < kTogether ? _together + c.dt : 0;
        if (_together > kTogetherSeconds) {
            // Off the other way for a run-up.
            const platform::Vec3 from = c.at - now;
            const float length = std::max(1e-3f, Flat(c.at, now));
            _away = c.at + platform::Vec3(from.x, 0, from.z) * (kBackOffDistance / length);
            _backOff = kBackOffSeconds;
            _together = 0;
            place = _away;
            return true;
        }
        const float lead = std::min(kMaxLead, apart / kClosingSpeed);
        place = now + platform::Vec3(_velocity.x, 0, _velocity.z) * lead;
        return true;
    }

    bool Done(GoalContext& c) override {
        const EnemyCar* e = _target.Get();
        return !Scan::Alive(e) || e->HitPoints() < _hitPoints || c.scan.CarRoom() <= 0;
    }

private:
    // The police car closes in at about this speed (m/s); it leads its aim by at most kMaxLead
    // seconds of the enemy's drive, its speed smoothed by this fraction a frame.
    static constexpr float kClosingSpeed = 10.0f;
    static constexpr float kMaxLead = 1.0f;
    static constexpr float kVelocitySmoothing = 0.2f;
    // Centres nearer than kTogether (the cars touch) for kTogetherSeconds: drive kBackOffDistance away
    // for kBackOffSeconds.
    static constexpr float kTogether = 4.0f;
    static constexpr float kTogetherSeconds = 0.6f;
    static constexpr float kBackOffDistance = 12.0f;
    static constexpr float kBackOffSeconds = 1.5f;

    EnemyCar* _nearest = nullptr;
    platform::Ref<EnemyCar> _target;
    int _hitPoints = 0;
    platform::Vec3 _last{0};
    platform::Vec3 _velocity{0};
    float _together = 0;
    float _backOff = 0;
    platform::Vec3 _away{0};
};

}  // namespace app::bot
