#pragma once
// One thing the bot may go and do, as one small type: when it is wanted and how much (Want), where it
// goes (Begin), and when it is done (Done, which may also act: the stat menu taps its way through
// there). The core (AutoplayBot) asks every goal whenever the last one is over, takes the most
// wanted, walks the officer to its place and asks it each frame whether it is done; one that takes
// longer than half a minute is given up. Walking, the finger and the scan are the core's, shared by
// every goal.
//
// A goal is played on foot or in the police car (Rides): while the officer drives, only car goals are
// asked, and a goal of the other kind under way ends when he gets in or out. In the car the bot's
// body is the car: the stick steers it, the way is planned over the car's surface, and `at` is where
// the car is. A goal whose place moves (a car to ram) tells the core where it is now (Chase).
//
// A new activity is a new file with one goal type and one line in the list (Goals.cpp), with its
// preference beside the others in Goals.h and what it reads added to the Scan. The police car's goals
// (EnterCarGoal.h and the ones after it) are worked examples.
#include <cmath>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace app::bot {

class Finger;
class Scan;

// What the bot bought, for the run's figures.
struct Tally {
    int pads = 0;
    int statSteps = 0;
};

// What a goal sees and acts with, made afresh for each call.
struct GoalContext {
    const Scan& scan;   // what the bot knows of the scene
    Finger& finger;     // taps on the overlay
    Tally& tally;       // what it bought
    platform::Vec3 at;  // where the officer stands, or where the car is while he drives it
    float dt;           // this frame's time step
    bool arrived;       // standing (or parked) at the goal's place
    bool driving;       // he drives the police car
    float onFoot;       // seconds since he last got out of the car (or since the bot began)
};

// Where a goal is played.
enum class Ride { Foot, Car };

class Goal {
public:
    virtual ~Goal() = default;

    // For the log and for watching the bot ("money pile").
    virtual const char* Name() const = 0;
    // How much the goal is wanted now: 0 when not at all. The most wanted goal is taken (the earlier
    // in the list on a tie). It may note what it would go to; Begin follows right after if it is taken.
    virtual float Want(const GoalContext& c) = 0;
    // Taken: where the officer goes (or stands, for a goal that does not walk).
    virtual platform::Vec3 Begin(GoalContext& c) = 0;
    // Each frame after the one it was taken in: true when it is over.
    virtual bool Done(GoalContext& c) = 0;
    // Over, done or given up: how long it is not to be wanted again, in seconds.
    virtual float Finish(GoalContext&) { return 0; }
    // False for a goal played on the overlay: the officer stands still meanwhile.
    virtual bool Walks() const { return true; }
    // On foot or at the wheel.
    virtual Ride Rides() const { return Ride::Foot; }
    // A car goal that drives through its place at speed (a ram, a criminal to drive over) rather than
    // stopping there; it never arrives, its Done tells when it is over.
    virtual bool DrivesThrough() const { return false; }
    // Each frame: true, with where the place is now, for a goal whose place moves.
    virtual bool Chase(const GoalContext&, platform::Vec3&) { return false; }
};

// Distance over the floor.
inline float Flat(platform::Vec3 a, platform::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The nearest over the floor of those in `refs` (a list of references) that `keep` accepts, or none.
template <class List, class Keep>
auto NearestOf(const List& refs, platform::Vec3 at, Keep keep) -> decltype(refs.front().Get()) {
    decltype(refs.front().Get()) nearest = nullptr;
    float nearestDistance = 0;
    for (const auto& ref : refs) {
        auto* candidate = ref.Get();
        if (!keep(candidate)) continue;
        const float d = Flat(at, candidate->GetTransform().Position());
        if (!nearest || d < nearestDistance) nearest = candidate, nearestDistance = d;
    }
    return nearest;
}

inline bool Usable(const platform::Behaviour* b) {
    return b && b->IsActiveAndEnabled();
}

}  // namespace app::bot
