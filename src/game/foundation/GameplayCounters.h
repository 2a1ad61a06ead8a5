#pragma once
// What the station and the city did since the session began, for the run report: plain counts bumped
// where each event happens. A bump is an integer increment, so steady frames stay free of allocations; only a
// purchase, which is rare, stores its id.
#include <string>
#include <string_view>
#include <vector>

class GameplayCounters {
public:
    long long shieldsHandedIn = 0;   // a policeman's broken shield onto a carrier's stack
    long long shieldsRepaired = 0;   // an exchange table finished one
    long long shieldsDelivered = 0;  // a restored shield onto the receiving counter
    long long notesPaidOut = 0;      // a policeman's note onto the counter's money pile
    long long notesPickedUp = 0;     // a note handed from a pile to the officer's money picker

    // The city. Notes the prisoners pay are notes paid out too; their value is kept apart as well, so
    // the report can tell the jail's income from the counter's.
    long long enemyCarsDestroyed = 0;  // an enemy car died
    long long rams = 0;                // a ram that hurt an enemy car (not one while it was stunned)
    long long criminalsCaptured = 0;   // a dropped criminal sent flying into the police car
    long long prisonersReleased = 0;   // a carried prisoner let out of the car at a stop
    long long prisonersJailed = 0;     // a prisoner the jail took in
    long long moneyFromJail = 0;       // the value of the notes prisoners paid onto the jail's pile
    // The enemy-car stage the city is at (0-based). Not counted here but set by whatever runs the
    // stages, each time the stage changes and when the saved one is loaded; 0 until then.
    int stageIndex = 0;

    // One id per purchase, in the order they happened. An id that was recorded before gets "#2",
    // "#3", … appended, so no two purchases share one.
    void AddPurchase(std::string_view id);
    const std::vector<std::string>& Purchases() const { return _purchases; }

    // The counts of this session.
    static GameplayCounters& Current();
    // A new session starts from nothing.
    static void Reset();

private:
    std::vector<std::string> _purchases;
};
