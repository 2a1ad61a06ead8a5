#pragma once
// What the station and the city did since the engine was made, for the run report: plain counts of
// the gameplay events. One per engine, listening to that engine's events from the moment it is made,
// so a new session starts from nothing. A count is an integer increment, so steady frames stay free
// of allocations; only a purchase, which is rare, stores its id.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {
class Engine;
}
class GameplayEvents;

class GameplayCounters final : public platform::EngineSystemOf<GameplayCounters> {
public:
    // Listens to the engine's GameplayEvents, which must have been added before it.
    explicit GameplayCounters(platform::Engine& engine);
    ~GameplayCounters() override;
    GameplayCounters(const GameplayCounters&) = delete;
    GameplayCounters& operator=(const GameplayCounters&) = delete;

    long long shieldsHandedIn = 0;
    long long shieldsRepaired = 0;
    long long shieldsDelivered = 0;
    long long notesPaidOut = 0;
    long long notesPickedUp = 0;

    // The city. Notes the prisoners pay are notes paid out too; their value is kept apart as well, so
    // the report can tell the jail's income from the counter's.
    long long enemyCarsDestroyed = 0;
    long long rams = 0;
    long long criminalsCaptured = 0;
    long long prisonersReleased = 0;
    long long prisonersJailed = 0;
    long long moneyFromJail = 0;
    // Collected from the staff's work while the player was away (in the money earned as well).
    long long moneyFromAway = 0;
    // The enemy-car stage the city is at (0-based): the last one loaded, 0 until then.
    int stageIndex = 0;

    // One id per purchase, in the order they happened. An id that was recorded before gets "#2",
    // "#3", … appended, so no two purchases share one.
    void AddPurchase(std::string_view id);
    const std::vector<std::string>& Purchases() const { return _purchases; }

private:
    void CountShieldHandedIn() { ++shieldsHandedIn; }
    void CountShieldRepaired() { ++shieldsRepaired; }
    void CountShieldDelivered() { ++shieldsDelivered; }
    void CountNotePaidOut() { ++notesPaidOut; }
    void CountNotePickedUp() { ++notesPickedUp; }
    void CountEnemyCarDestroyed() { ++enemyCarsDestroyed; }
    void CountRam() { ++rams; }
    void CountCriminalCaptured() { ++criminalsCaptured; }
    void CountPrisonerReleased() { ++prisonersReleased; }
    void CountPrisonerJailed() { ++prisonersJailed; }
    void CountMoneyFromJail(int value) { moneyFromJail += value; }
    void CountMoneyFromAway(int value) { moneyFromAway += value; }
    void SetStage(int index) { stageIndex = index; }

    GameplayEvents& _events;
    std::vector<std::string> _purchases;
};
