#include "app/bot/Walker.h"

#include <algorithm>
#include <cmath>

#include "app/bot/Goal.h"
#include "app/bot/Scan.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/JoystickState.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Camera.h"

namespace app::bot {

namespace {

using platform::Vec3;

// Close enough to a place's centre to stand in its zone; drifting further than kLeaveRadius means
// walking back.
constexpr float kArriveRadius = 0.5f;
constexpr float kLeaveRadius = 1.0f;
// A corner counts as passed this near; the last leg slows down over kBrakeDistance.
constexpr float kCornerRadius = 0.35f;
constexpr float kBrakeDistance = 1.5f;
// Less than kStuckDistance walked in kStuckSeconds: sidestep for kNudgeSeconds, then plan again.
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.3f;
constexpr float kNudgeSeconds = 0.4f;
// The most corners a planned walk has.
constexpr size_t kMaxCorners = 64;

}  // namespace

Walker::Walker(const Scan& scan) : _scan(scan) {
    _corners.reserve(kMaxCorners);
}

void Walker::Start(Vec3 place, const char* what) {
    _place = place;
    _what = what;
    _arrived = false;
    Plan();
}

void Walker::Plan() {
    const Vec3 from = _scan.officer->GetTransform().Position();
    _corner = 0;
    _progressFrom = from;
    _progressTime = 0;
    _nudgeTime = 0;
    const platform::NavigationSystem* nav = platform::NavigationSystem::Current();
    // Without a surface (or a way over it) the bot heads straight for the place and lets the
    // collisions slide it along.
    if (!nav || !nav->CalculatePath("Humanoid", from, _place, _corners) || _corners.empty()) {
        _corners.clear();
        _corners.push_back(_place);
    }
}

void Walker::Walk(float dt) {
    const Vec3 at = _scan.officer->GetTransform().Position();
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

void Walker::Steer(Vec3 worldDirection, float amount) {
    Vec3 w{worldDirection.x, 0, worldDirection.z};
    const float length = std::sqrt(w.x * w.x + w.z * w.z);
    if (length < 1e-4f || amount <= 0) {
        platform::JoystickState::SetExternal({0, 0});
        return;
    }
    w *= amount / length;
    // The input provider turns the stick by the camera's yaw; turning back by it gives the stick.
    const DirectionalMovementInputProvider* input = _scan.input.Get();
    if (!input || input->AccountsForCameraRotation()) {
        if (const platform::Camera* camera = platform::Camera::Main()) {
            const float yaw = platform::ToEuler(camera->GetTransform().Rotation()).y;
            w = platform::AngleAxis(-yaw, {0, 1, 0}) * w;
        }
    }
    platform::JoystickState::SetExternal({w.x, w.z});
}

}  // namespace app::bot
