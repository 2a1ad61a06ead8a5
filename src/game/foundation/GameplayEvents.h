#pragma once
// What happens in the station and the city that more than one part of the game wants to hear of: the
// run report's counts, the analytics loggers, the tutorial. Each event is raised in one place, where
// it happens, and listeners subscribe here instead of each reaching into the objects involved.
// Raising is an Event's raise: it allocates nothing, so steady frames stay free of allocations.
//
// One set per engine (an engine system without a frame hook): a new engine, a new session or a new
// test world, hears nothing of the one before it.
#include <string_view>

#include "platform/core/EngineSystem.h"
#include "platform/events/Event.h"

namespace platform {
class Engine;
}

class GameplayEvents final : public platform::EngineSystemOf<GameplayEvents> {
public:
    explicit GameplayEvents(platform::Engine&) {}
    GameplayEvents(const GameplayEvents&) = delete;
    GameplayEvents& operator=(const GameplayEvents&) = delete;

    // The station.
    platform::Event<> OnShieldHandedIn;   // a policeman's broken shield onto a carrier's stack
    platform::Event<> OnShieldRepaired;   // an exchange table finished one
    platform::Event<> OnShieldDelivered;  // a restored shield onto the receiving counter
    // A note onto a money pile: a policeman's onto the counter's, or a prisoner's onto the jail's (which
    // OnMoneyFromJail tells apart, with its value).
    platform::Event<> OnNotePaidOut;
    platform::Event<> OnNotePickedUp;  // a note handed from a pile to the officer's money picker
    // The value of a note a policeman paid at a counter that a hired cashier served: the staff's
    // earnings, which the away credit measures its rate from.
    platform::Event<int> OnStaffEarned;
    // The money the player collected from the staff's work while he was away.
    platform::Event<int> OnAwayCreditCollected;
    // Something bought: a pad's purchase or a stat upgrade, by an id that names what and which step
    // ("pad_table_2", "car_speed:1"). The view lasts for the call only.
    platform::Event<std::string_view> OnPurchase;
    // An unlockable object unlocked while playing (not when a saved unlock is restored), by its
    // database id.
    platform::Event<std::string_view> OnUnlocked;

    // The city.
    platform::Event<> OnEnemyCarDestroyed;  // an enemy car died
    platform::Event<> OnRam;                // a ram that hurt an enemy car (not one while it was stunned)
    platform::Event<> OnCriminalCaptured;   // a dropped criminal sent flying into the police car
    platform::Event<> OnPrisonerReleased;   // a carried prisoner let out of the car at a stop
    platform::Event<> OnPrisonerJailed;     // a prisoner the jail took in
    platform::Event<int> OnMoneyFromJail;   // the value of a note a prisoner paid onto the jail's pile
    platform::Event<int> OnStageLoaded;  // the enemy-car stage (0-based) loaded: a new one or the saved one
    platform::Event<int> OnLevelUp;      // the experience level reached (0-based index), while playing
    platform::Event<> OnDriverEntered;   // the officer got into a car
    platform::Event<> OnDriverExited;    // and out of it
};
