#include "app/bot/AutoplayBot.h"

#include "game/station/AwayCredit.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/JoystickState.h"
#include "platform/ui/Selectable.h"

namespace app {

namespace {

// No goal lasts longer (a zone that never serves, a purchase that never completes).
constexpr float kGoalTimeout = 30.0f;
// Purchases switch places on: the scene is looked over again this often.
constexpr float kRescanSeconds = 3.0f;
constexpr float kIdleRetry = 0.5f;

}  // namespace

AutoplayBot::AutoplayBot(platform::Engine& engine) : AutoplayBot(engine, bot::EveryGoal()) {}

AutoplayBot::AutoplayBot(platform::Engine& engine, bot::GoalList goals) : _engine(engine) {
    _goals.reserve(goals.size());
    for (auto& goal : goals) _goals.push_back(Slot{std::move(goal)});
    platform::log::Info(
        "autoplay bot: on; it steers the officer (and the police car) with the joystick and taps the menu");
}

AutoplayBot::~AutoplayBot() {
    Release();
}

void AutoplayBot::Release() {
    platform::JoystickState::ClearExternal();
    _finger.Lift();
}

bot::GoalContext AutoplayBot::Context(float dt) {
    return {.scan = _scan,
            .finger = _finger,
            .tally = _tally,
            .at = _scan.BodyPosition(),
            .dt = dt,
            .arrived = _walker.Arrived(),
            .driving = _scan.Riding(),
            .onFoot = _onFoot};
}

void AutoplayBot::Tick() {
    // A tap lasts one frame: the finger that went down before the last frame lifts now.
    _finger.Lift();
    const float dt = platform::Time::DeltaTime();
    _rescanIn -= dt;
    for (Slot& slot : _goals) slot.rest -= dt;
    if (_scan.SceneChanged(_engine) || _rescanIn <= 0) {
        const bool hadOfficer = static_cast<bool>(_scan.officer);
        _scan.Run(_engine);
        _rescanIn = kRescanSeconds;
        // Another officer, or none: what was under way is dropped.
        if (!_scan.officer || hadOfficer != static_cast<bool>(_scan.officer)) {
            _current = nullptr;
            _decideIn = 0;
        }
    }
    if (!_scan.officer) {
        platform::JoystickState::ClearExternal();
        return;
    }
    // A "welcome back" credit waits: a player taps it first, before anything else.
    if (const AwayCredit* credit = _scan.awayCredit.Get(); credit && credit->Pending() > 0) {
        const platform::Button* collect = _scan.collectButton.Get();
        if (collect && collect->GetSceneObject().ActiveInHierarchy() && collect->IsInteractable()) {
            _walker.Steer({0, 0, 0}, 0);
            _finger.Tap(*collect);
            platform::log::Debug("autoplay bot: collected the {} the staff earned while away",
                                 credit->Pending());
            return;
        }
    }
    const bool riding = _scan.Riding();
    _onFoot = riding ? 0 : _onFoot + dt;
    if (!riding && (!_scan.officer->ActiveInHierarchy() || _scan.Jumping())) {
        // Jumping into the seat or out of it: hands off until he lands. Hidden for another reason:
        // nothing to play.
        if (_scan.Jumping())
            _walker.Steer({0, 0, 0}, 0);
        else
            platform::JoystickState::ClearExternal();
        return;
    }
    const bot::Ride ride = riding ? bot::Ride::Car : bot::Ride::Foot;

    if (_current) {
        _goalTime += dt;
        if (_current->goal->Rides() != ride) {
            // Got in or out: what was under way on the other side is over.
            bot::GoalContext c = Context(dt);
            if (const float rest = _current->goal->Finish(c); rest > 0) _current->rest = rest;
            _current = nullptr;
            _decideIn = 0;
        } else if (Over(dt)) {
            _current = nullptr;
            _decideIn = 0;
        }
    }
    if (!_current) {
        _decideIn -= dt;
        if (_decideIn <= 0) Decide(dt);
        if (!_current) {
            _decideIn = _decideIn <= 0 ? kIdleRetry : _decideIn;
            _walker.Steer({0, 0, 0}, 0);
            return;
        }
    }
    if (!_current->goal->Walks()) {
        _walker.Steer({0, 0, 0}, 0);  // hands on the overlay, not the stick
        return;
    }
    if (platform::Vec3 place; _current->goal->Chase(Context(dt), place)) _walker.Follow(place);
    _walker.Walk(dt);
}

void AutoplayBot::Decide(float dt) {
    bot::GoalContext c = Context(dt);
    const bot::Ride ride = c.driving ? bot::Ride::Car : bot::Ride::Foot;
    Slot* best = nullptr;
    float bestWant = 0;
    for (Slot& slot : _goals) {
        if (slot.rest > 0 || slot.goal->Rides() != ride) continue;
        const float want = slot.goal->Want(c);
        if (want > bestWant) best = &slot, bestWant = want;
    }
    if (!best) return;
    _current = best;
    _goalTime = 0;
    bot::Goal& goal = *best->goal;
    const platform::Vec3 place = goal.Begin(c);
    platform::log::Debug("autoplay bot: to the {} at ({:.1f}, {:.1f})", goal.Name(), place.x, place.z);
    if (goal.Walks()) _walker.Start(place, goal.Name(), ride, goal.DrivesThrough());
}

bool AutoplayBot::Over(float dt) {
    bot::Goal& goal = *_current->goal;
    bot::GoalContext c = Context(dt);
    if (_goalTime > kGoalTimeout) {
        platform::log::Debug("autoplay bot: gave up on the {}", goal.Name());
    } else if (!goal.Done(c)) {
        return false;
    }
    if (const float rest = goal.Finish(c); rest > 0) _current->rest = rest;
    platform::log::Debug("autoplay bot: done with the {} after {:.1f} s", goal.Name(), _goalTime);
    return true;
}

}  // namespace app
