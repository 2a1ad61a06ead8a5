#pragma once
// The autoplay bot: plays the station and the city the way a player would, for unattended runs and
// for watching. It reads whatever game state it likes but acts only as a player can: it deflects the
// shared joystick (camera-relative, like a thumb on the screen) and taps overlay buttons with a
// finger. It walks the officer between the places the scene names: money piles, purchase pads, the
// stat menu, the counters and the exchange tables, the police car and the jail; and at the wheel it
// drives the car after enemy cars and criminals and back to its parking stop.
//
// What it does is up to its goals (Goal.h: one small type each, listed in Goals.cpp). This is the
// core they share: it looks the scene over, takes the most wanted goal whenever the last one is over,
// takes the officer (or the car he drives) to its place (Walker) and lends it the finger. Call Tick() once
// before each engine frame. Nothing is allocated per frame once it is warm.
#include <vector>

#include "app/bot/Finger.h"
#include "app/bot/Goal.h"
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "app/bot/Walker.h"

namespace platform {
class Engine;
}

namespace app {

class AutoplayBot {
public:
    // Plays every goal there is.
    explicit AutoplayBot(platform::Engine& engine);
    // Plays these goals only.
    AutoplayBot(platform::Engine& engine, bot::GoalList goals);
    // Lets go of the stick and lifts the finger.
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    void Tick();
    // Lets go of the stick and lifts the finger; Tick() takes over again.
    void Release();

    // The goal under way; null between goals.
    const bot::Goal* CurrentGoal() const { return _current ? _current->goal.get() : nullptr; }
    // Its name; "nothing" between goals.
    const char* CurrentGoalName() const { return _current ? _current->goal->Name() : "nothing"; }
    int PadsBought() const { return _tally.pads; }
    int StatStepsBought() const { return _tally.statSteps; }

private:
    struct Slot {
        std::unique_ptr<bot::Goal> goal;
        float rest = 0;  // not to be wanted before this has run out
    };

    bot::GoalContext Context(float dt);
    void Decide(float dt);
    // True when the goal under way is over.
    bool Over(float dt);

    platform::Engine& _engine;
    bot::Scan _scan;
    bot::Walker _walker{_scan};
    bot::Finger _finger;
    bot::Tally _tally;
    std::vector<Slot> _goals;
    Slot* _current = nullptr;
    float _rescanIn = 0;
    float _goalTime = 0;  // since the goal under way began
    float _decideIn = 0;  // with nothing to do, look again after a pause
    float _onFoot = 0;    // since he last got out of the car
};

}  // namespace app
