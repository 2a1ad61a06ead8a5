#include "game/station/Worker_StatCapacity.h"

#include "game/foundation/NumericExtensions.h"
#include "game/movement/player/Player.h"

void Worker_StatCapacity::Describe(platform::TypeBuilder<Worker_StatCapacity>& t) {
    t.Field("_capacity", &Worker_StatCapacity::_capacity)
        .Field("_brokenShieldCollector", &Worker_StatCapacity::_brokenShieldCollector)
        .Field("_restoredShieldCollector", &Worker_StatCapacity::_restoredShieldCollector)
        .Field("_player", &Worker_StatCapacity::_player)
        .Operation("ApplyCapacity", &Worker_StatCapacity::ApplyCapacity)
        // The capacity it hands the carriers: below 0 it means nothing, at 0 they take no shields until
        // the stat is raised.
        .Validate([](const Worker_StatCapacity& w, platform::Validation& v) {
            const float capacity = w._capacity.Value();
            if (capacity < 0)
                v.Error("_capacity",
                        "a capacity must be 0 or more, found " + platform::detail::NumberText(capacity));
            else if (w.CurrentCapacity() == 0)
                v.Warning("_capacity",
                          "a capacity of 0 leaves the carriers no room until the stat is raised");
        });
}

void Worker_StatCapacity::OnEnable() {
    // A change made while switched off is caught up here.
    ApplyCapacity();
    _capacity.ValueChanged().Subscribe(this, &Worker_StatCapacity::OnCapacityChanged);
}

void Worker_StatCapacity::OnDisable() {
    _capacity.ValueChanged().Unsubscribe(this, &Worker_StatCapacity::OnCapacityChanged);
}

int Worker_StatCapacity::CurrentCapacity() const {
    // A negative count would mean nothing to a stack; it reads as no room at all.
    return IntExtensions::MoreThan(FloatExtensions::RoundToInt(_capacity.Value()), 0);
}

void Worker_StatCapacity::ApplyCapacity() {
    const int capacity = CurrentCapacity();
    if (Worker_BrokenShieldCollector* broken = _brokenShieldCollector.Get()) broken->SetCapacity(capacity);
    if (Worker_RestoredShieldCollector* restored = _restoredShieldCollector.Get())
        restored->SetCapacity(capacity);
    if (Player* player = _player.Get()) player->SetCapacity(capacity);
}
