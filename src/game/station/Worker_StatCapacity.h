#pragma once
// How many shields a character carries, taken from a value (the carry-capacity stat, in the scene)
// rather than typed into each carrier: both carriers on his stack and the officer's full indicator
// follow it at once, when the character starts and whenever an upgrade changes the value. The count
// is the value's nearest integer, halves going to the even neighbour, as stats are counted.
#include "game/foundation/ValueReference.h"
#include "game/station/ShieldCarriers.h"
#include "platform/reflect/TypeRegistry.h"

class Player;

class Worker_StatCapacity : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Worker_StatCapacity>& t);

    void OnEnable() override;
    void OnDisable() override;

    int CurrentCapacity() const;
    // Sets every linked carrier (and the indicator) to the current capacity.
    void ApplyCapacity();

private:
    void OnCapacityChanged(float) { ApplyCapacity(); }

    FloatReference _capacity = 4.0f;
    platform::Ref<Worker_BrokenShieldCollector> _brokenShieldCollector;
    platform::Ref<Worker_RestoredShieldCollector> _restoredShieldCollector;
    platform::Ref<Player> _player;
};
