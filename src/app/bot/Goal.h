#pragma once
// One thing the bot may go and do, as one small type: when it is wanted and how much (Want), where it
// goes (Begin), and when it is done (Done, which may also act: the stat menu taps its way through
// there). The core (AutoplayBot) asks every goal whenever the last one is over, takes the most
// wanted, walks the officer to its place and asks it each frame whether it is done; one that takes
// longer than half a minute is given up. Walking, the finger and the scan are the core's, shared by
// every goal.
//
// A new activity is a new file with one goal type and one line in the list (Goals.cpp). Getting into
// the police car, say:
//
//   // bot/EnterCarGoal.h
//   class EnterCarGoal final : public Goal {
//   public:
//       const char* Name() const override { return "police car"; }
//       float Want(const GoalContext& c) override {
//           _car = c.scan.parkedCar.Get();
//           return _car && !c.scan.driving ? kWantCar : 0;
//       }
//       platform::Vec3 Begin(GoalContext&) override { return _car->DriverDoor(); }
//       bool Done(GoalContext& c) override { return c.scan.driving || !c.scan.parkedCar; }
//   private:
//       PoliceCar* _car = nullptr;  // noted by Want, read by Begin right after
//   };
//
//   // Goals.cpp, in the list:
//   goals.push_back(std::make_unique<EnterCarGoal>());
//
// with its preference (kWantCar) beside the others in Goals.h and what it reads added to the Scan.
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
    platform::Vec3 at;  // where the officer stands
    float dt;           // this frame's time step
    bool arrived;       // standing at the goal's place (a walking goal)
};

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
};

// Distance over the floor.
inline float Flat(platform::Vec3 a, platform::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline bool Usable(const platform::Behaviour* b) {
    return b && b->IsActiveAndEnabled();
}

}  // namespace app::bot
