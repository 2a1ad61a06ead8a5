#pragma once
// The bot's thumb on the stick: takes the officer to a place along a path over his surface (straight
// on when the scene has none), and stands still once there until he is pushed off. The stick is
// turned back by the camera's yaw, as a thumb on the screen would be.
//
// On foot it walks the path over the "Humanoid" surface, slowing down over the last leg; when he stops
// making progress it sidesteps briefly and plans again.
//
// At the wheel the body is the police car and the path is over the "Car" surface. A car turns
// gradually and drifts, so the stick points at a spot some way ahead along the path (further the
// faster the car goes) rather than at the next corner, and is pushed less before a sharp corner and
// towards a place to stop at, where it lets go and the car coasts in. A car cannot sidestep: when it
// stops making progress the stick is pulled back and to one side, which turns the car round away from
// what holds it, and the way is planned again. A goal that drives through its place (a ram) goes at
// full speed to the end and never arrives.
#include <cstddef>
#include <vector>

#include "app/bot/Goal.h"
#include "platform/math/Math.h"

namespace app::bot {

class Scan;

class Walker {
public:
    explicit Walker(const Scan& scan);

    // Plans the way to `place`, on foot or at the wheel; `what` names it in the log.
    void Start(platform::Vec3 place, const char* what, Ride ride, bool through = false);
    // The place has moved: planned again once it has moved far enough from where the way leads.
    void Follow(platform::Vec3 place);
    // One frame of the way started last.
    void Walk(float dt);
    // Standing (or parked) at the place.
    bool Arrived() const { return _arrived; }
    // Pushes the stick towards a world direction, by `amount` (0 lets go of it).
    void Steer(platform::Vec3 worldDirection, float amount);

private:
    void Plan();
    void WalkStep(float dt);
    void DriveStep(float dt);
    // The point `ahead` metres further along the way than `at` (the place past the last corner).
    platform::Vec3 AlongTheWay(platform::Vec3 at, float ahead) const;
    // What is left of the way from `at`.
    float WayLeft(platform::Vec3 at) const;

    const Scan& _scan;
    const char* _what = "";
    Ride _ride = Ride::Foot;
    bool _through = false;
    platform::Vec3 _place{0};
    std::vector<platform::Vec3> _corners;
    size_t _corner = 0;
    bool _arrived = false;
    platform::Vec3 _progressFrom{0};
    float _progressTime = 0;
    float _nudgeTime = 0;
    float _nudgeSide = 1;
    float _sincePlan = 0;
};

}  // namespace app::bot
