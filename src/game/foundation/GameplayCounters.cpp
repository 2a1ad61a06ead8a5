/*
 * Ties the counters to one engine's GameplayEvents. The constructor subscribes one handler per
 * counted event, and the destructor removes them again, so an event added to one needs adding to
 * the other. The handlers add one, add the event's value, overwrite the stage, or store a purchase
 * id.
 */
#include "game/foundation/GameplayCounters.h"

#include <algorithm>

#include "game/foundation/GameplayEvents.h"
#include "platform/core/Engine.h"

GameplayCounters::GameplayCounters(platform::Engine& engine) : _events(engine.GetSystem<GameplayEvents>()) {
    using C = GameplayCounters;
    _events.OnShieldHandedIn.Subscribe(this, &C::CountShieldHandedIn);
    _events.OnShieldRepaired.Subscribe(this, &C::CountShieldRepaired);
    _events.OnShieldDelivered.Subscribe(this, &C::CountShieldDelivered);
    _events.OnNotePaidOut.Subscribe(this, &C::CountNotePaidOut);
    _events.OnNotePickedUp.Subscribe(this, &C::CountNotePickedUp);
    _events.OnPurchase.Subscribe(this, &C::AddPurchase);
    _events.OnEnemyCarDestroyed.Subscribe(this, &C::CountEnemyCarDestroyed);
    _events.OnRam.Subscribe(this, &C::CountRam);
    _events.OnCriminalCaptured.Subscribe(this, &C::CountCriminalCaptured);
    _events.OnPrisonerReleased.Subscribe(this, &C::CountPrisonerReleased);
    _events.OnPrisonerJailed.Subscribe(this, &C::CountPrisonerJailed);
    _events.OnMoneyFromJail.Subscribe(this, &C::CountMoneyFromJail);
    _events.OnAwayCreditCollected.Subscribe(this, &C::CountMoneyFromAway);
    _events.OnStageLoaded.Subscribe(this, &C::SetStage);
}

GameplayCounters::~GameplayCounters() {
    // The events outlive the counters (systems go newest first), and say nothing more to them.
    for (auto* event :
         {&_events.OnShieldHandedIn, &_events.OnShieldRepaired, &_events.OnShieldDelivered,
          &_events.OnNotePaidOut, &_events.OnNotePickedUp, &_events.OnEnemyCarDestroyed, &_events.OnRam,
          &_events.OnCriminalCaptured, &_events.OnPrisonerReleased, &_events.OnPrisonerJailed})
        event->UnsubscribeAll(this);
    // These four events carry an argument, so their types differ from the plain events above and
    // they cannot share that pointer list.
    _events.OnPurchase.UnsubscribeAll(this);
    _events.OnMoneyFromJail.UnsubscribeAll(this);
    _events.OnAwayCreditCollected.UnsubscribeAll(this);
    _events.OnStageLoaded.UnsubscribeAll(this);
}

// Each candidate is built from id, not from the previous candidate, so suffixes never pile up.
// With "a" and "a#2" stored, another "a" tries both and is kept as "a#3".
void GameplayCounters::AddPurchase(std::string_view id) {
    std::string unique(id);
    for (int n = 2; std::find(_purchases.begin(), _purchases.end(), unique) != _purchases.end(); ++n)
        unique = std::string(id) + "#" + std::to_string(n);
    _purchases.push_back(std::move(unique));
}
