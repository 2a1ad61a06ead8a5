#pragma once
// What the station did since the session began, for the run report: plain counts bumped where each
// event happens. A bump is an integer increment, so steady frames stay free of allocations; only a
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
