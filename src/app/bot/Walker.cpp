#include "app/bot/Walker.h"

#include <algorithm>
#include <cmath>

#include "app/bot/Goal.h"
#include "app/bot/Scan.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarMovementInput.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/JoystickState.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Camera.h"

namespace app::bot {

namespace {

using platform::Vec3;

// On foot. Close enough to a place's centre to stand in its zone; drifting further than kLeaveRadius
// means walking back.
constexpr float kArriveRadius = 0.5f;
constexpr float kLeaveRadius = 1.0f;
// A corner counts as passed this near; the last leg slows down over kBrakeDistance.
constexpr float kCornerRadius = 0.35f;
constexpr float kBrakeDistance = 1.5f;
// Less than kStuckDistance walked in kStuckSeconds: sidestep for kNudgeSeconds, then plan again.
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.3f;
constexpr float kNudgeSeconds = 0.4f;

// At the wheel. Parked once this near the place (the car coasts on a little after the stick is let
// go); rolled further off than kCarLeaveRadius means driving back.
constexpr float kCarArriveRadius = 1.2f;
constexpr float kCarLeaveRadius = 3.0f;
// A corner counts as passed this near, or once the car is beyond it along the way it came.
constexpr float kCarCornerRadius = 2.5f;
// The stick points this far ahead along the way, plus kLookPerSpeed at full speed.
constexpr float kLookAhead = 3.0f;
constexpr float kLookPerSpeed = 4.0f;
// Towards a place to stop at the stick eases off over the last kCarBrakeDistance of the way, down to
// kCarCrawl (a car barely pushed hardly turns).
constexpr float kCarBrakeDistance = 9.0f;
constexpr float kCarCrawl = 0.3f;
// A corner that turns more than kGentleTurn degrees is taken slower, down to kCornerCrawl for a turn
// of a right angle and more, easing off over the last kCornerLook metres before it.
constexpr float kGentleTurn = 30.0f;
constexpr float kCornerCrawl = 0.5f;
constexpr float kCornerLook = 10.0f;
// Less than kCarStuckDistance driven in kCarStuckSeconds: pull back and away for kBackSeconds (the
// stick kBackAngle degrees off straight back), then plan again.
constexpr float kCarStuckSeconds = 1.2f;
constexpr float kCarStuckDistance = 1.0f;
constexpr float kBackSeconds = 1.0f;
constexpr float kBackAngle = 40.0f;
// A place that moves is planned for again at most this often, once it is this far from where the way
// leads.
constexpr float kReplanSeconds = 0.5f;
constexpr float kReplanDistance = 2.0f;
// How far off its surface a body or a place may be for the way to start or end at the nearest point.
constexpr Vec3 kOffSurfaceReach{8, 4, 8};
// The most corners a planned way has.
constexpr size_t kMaxCorners = 64;

Vec3 FlatUnit(Vec3 v) {
    v.y = 0;
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    return length < 1e-4f ? Vec3{0, 0, 0} : v / length;
}

}  // namespace

Walker::Walker(const Scan& scan) : _scan(scan) {
    _corners.reserve(kMaxCorners);
}

void Walker::Start(Vec3 place, const char* what, Ride ride, bool through) {
    _place = place;
    _what = what;
    _ride = ride;
    _through = through;
    _arrived = false;
    Plan();
}

void Walker::Follow(Vec3 place) {
    _place = place;
    if (_sincePlan >= kReplanSeconds && !_corners.empty() && Flat(place, _corners.back()) > kReplanDistance)
        Plan();
}

void Walker::Plan() {
    const Vec3 from = _scan.BodyPosition();
    _corner = 0;
    _progressFrom = from;
    _progressTime = 0;
    _nudgeTime = 0;
    _sincePlan = 0;
    const platform::NavigationSystem* nav = platform::NavigationSystem::TryGet();
    const char* surface = _ride == Ride::Car ? "Car" : "Humanoid";
    if (nav && nav->CalculatePath(surface, from, _place, _corners) && !_corners.empty()) return;
    // Off the surface (a criminal thrown onto a pavement, a car knocked off the road): the way between
    // the surface's nearest points, the last leg on to the place itself.
    Vec3 onFrom, onPlace;
    if (nav && nav->SamplePosition(surface, from, kOffSurfaceReach, onFrom) &&
        nav->SamplePosition(surface, _place, kOffSurfaceReach, onPlace) &&
        nav->CalculatePath(surface, onFrom, onPlace, _corners) && !_corners.empty())
        return;
    // Without a surface (or a way over it) the bot heads straight for the place and lets the
    // collisions slide it along.
    _corners.clear();
    _corners.push_back(_place);
}

void Walker::Walk(float dt) {
    _sincePlan += dt;
    if (_ride == Ride::Car)
        DriveStep(dt);
    else
        WalkStep(dt);
}

void Walker::WalkStep(float dt) {
    const Vec3 at = _scan.BodyPosition();
    const float toPlace = Flat(at, _place);
    if (_arrived) {
        if (toPlace <= kLeaveRadius) {
            Steer({0, 0, 0}, 0);
            return;
        }
        _arrived = false;  // pushed off: walk back
        Plan();
    }
    if (toPlace <= kArriveRadius) {
        _arrived = true;
        Steer({0, 0, 0}, 0);
        return;
    }

    if (_nudgeTime > 0) {
        _nudgeTime -= dt;
        const Vec3 ahead = _corners[_corner] - at;
        Steer(Vec3{-ahead.z, 0, ahead.x} * _nudgeSide, 1);
        if (_nudgeTime <= 0) Plan();
        return;
    }
    _progressTime += dt;
    if (_progressTime >= kStuckSeconds) {
        if (Flat(at, _progressFrom) < kStuckDistance) {
            platform::log::Debug("autoplay bot: stuck on the way to the {}; sidestepping", _what);
            _nudgeTime = kNudgeSeconds;
            _nudgeSide = -_nudgeSide;
        }
        _progressFrom = at;
        _progressTime = 0;
    }

    const size_t last = _corners.size() - 1;
    while (_corner < last && Flat(at, _corners[_corner]) < kCornerRadius) ++_corner;
    // The path ends at the surface's nearest point; the place itself is the aim of the last leg.
    const Vec3 aim = _corner == last ? _place : _corners[_corner];
    const float amount = _corner == last ? std::clamp(toPlace / kBrakeDistance, 0.5f, 1.0f) : 1.0f;
    Steer(aim - at, amount);
}

void Walker::DriveStep(float dt) {
    const Vec3 at = _scan.BodyPosition();
    const float toPlace = Flat(at, _place);
    if (!_through) {
        if (_arrived) {
            if (toPlace <= kCarLeaveRadius) {
                Steer({0, 0, 0}, 0);
                return;
            }
            _arrived = false;  // rolled off: drive back
            Plan();
        }
        if (toPlace <= kCarArriveRadius) {
            _arrived = true;
            Steer({0, 0, 0}, 0);
            return;
        }
    }
    const Car* car = _scan.car.Get();
    const Vec3 heading = car ? FlatUnit(car->GetTransform().Forward()) : Vec3{0, 0, 1};

    if (_nudgeTime > 0) {
        _nudgeTime -= dt;
        Steer(platform::AngleAxis(kBackAngle * _nudgeSide, {0, 1, 0}) * -heading, 1);
        if (_nudgeTime <= 0) Plan();
        return;
    }
    _progressTime += dt;
    if (_progressTime >= kCarStuckSeconds) {
        if (Flat(at, _progressFrom) < kCarStuckDistance) {
            platform::log::Debug(
                "autoplay bot: the car is stuck at ({:.1f}, {:.1f}) on the way to the {}; backing away", at.x,
                at.z, _what);
            _nudgeTime = kBackSeconds;
            _nudgeSide = -_nudgeSide;
        }
        _progressFrom = at;
        _progressTime = 0;
    }

    const size_t last = _corners.size() - 1;
    while (_corner < last) {
        const Vec3 corner = _corners[_corner];
        const Vec3 from = _corner == 0 ? _progressFrom : _corners[_corner - 1];
        const Vec3 in = corner - from, past = at - corner;
        if (Flat(at, corner) >= kCarCornerRadius && in.x * past.x + in.z * past.z <= 0) break;
        ++_corner;
    }
    const CharacterControllerDirection* motor = _scan.carMotor.Get();
    const float speed = motor ? std::clamp(motor->MoveIntensity(), 0.0f, 1.0f) : 1.0f;
    const Vec3 aim = AlongTheWay(at, kLookAhead + kLookPerSpeed * speed);

    float amount = 1;
    if (!_through) amount = std::clamp(WayLeft(at) / kCarBrakeDistance, kCarCrawl, 1.0f);
    if (_corner < last) {
        const Vec3 corner = _corners[_corner];
        const Vec3 next = _corner + 1 == last ? _place : _corners[_corner + 1];
        const Vec3 in = FlatUnit(corner - at), out = FlatUnit(next - corner);
        const float turn =
            platform::kRad2Deg * std::acos(std::clamp(in.x * out.x + in.z * out.z, -1.0f, 1.0f));
        if (turn > kGentleTurn) {
            const float slow =
                platform::Lerp(1.0f, kCornerCrawl, std::clamp((turn - kGentleTurn) / 60.0f, 0.0f, 1.0f));
            const float near = std::clamp(Flat(at, corner) / kCornerLook, 0.0f, 1.0f);
            amount = std::min(amount, platform::Lerp(slow, 1.0f, near));
        }
    }
    Steer(aim - at, amount);
}

Vec3 Walker::AlongTheWay(Vec3 at, float ahead) const {
    const size_t last = _corners.size() - 1;
    Vec3 from = at;
    for (size_t i = _corner; i <= last; ++i) {
        // The way ends at the surface's nearest point; the place itself is the end of the last leg.
        const Vec3 to = i == last ? _place : _corners[i];
        const float leg = Flat(from, to);
        if (leg >= ahead) return from + (to - from) * (ahead / leg);
        ahead -= leg;
        from = to;
    }
    // Past the place: on beyond it the way the last leg went, to drive through it.
    const Vec3 beyond = FlatUnit(_place - (last > _corner ? _corners[last - 1] : at));
    return _through ? _place + beyond * ahead : _place;
}

float Walker::WayLeft(Vec3 at) const {
    const size_t last = _corners.size() - 1;
    float left = 0;
    Vec3 from = at;
    for (size_t i = _corner; i <= last; ++i) {
        const Vec3 to = i == last ? _place : _corners[i];
        left += Flat(from, to);
        from = to;
    }
    return left;
}

void Walker::Steer(Vec3 worldDirection, float amount) {
    Vec3 w{worldDirection.x, 0, worldDirection.z};
    const float length = std::sqrt(w.x * w.x + w.z * w.z);
    if (length < 1e-4f || amount <= 0) {
        platform::JoystickState::SetExternal({0, 0});
        return;
    }
    w *= amount / length;
    // The input that reads the stick (the officer's, or the car's while he drives) turns it by the
    // camera's yaw; turning back by it gives the stick.
    if (_ride == Ride::Car && _scan.Riding()) {
        if (const CarMovementInput* input = _scan.carInput.Get(); input && input->AccountsForCameraRotation())
            w = glm::inverse(input->GetCameraRotation()) * w;
    } else {
        const DirectionalMovementInputProvider* input = _scan.input.Get();
        if (!input || input->AccountsForCameraRotation()) {
            if (const platform::Camera* camera = platform::Camera::Main()) {
                const float yaw = platform::ToEuler(camera->GetTransform().Rotation()).y;
                w = platform::AngleAxis(-yaw, {0, 1, 0}) * w;
            }
        }
    }
    platform::JoystickState::SetExternal({w.x, w.z});
}

}  // namespace app::bot
