/*
 * Tells whether a carrier has room and what it holds, and keeps its carrying pose in step with its
 * stack. The two collectors work alike, each on its own stack. Their questions read the stack
 * afresh at each call and store nothing, and a missing stack counts as empty but without room.
 */
#include "game/station/ShieldCarriers.h"

namespace {

// Called at every update, so the pose follows the stack without an event. A shield in whatever
// state counts as carried.
void ShowCarryingPose(AnimatorWeightController* weights, const ShieldObjectStack* stack) {
    if (!weights) return;
    weights->ChangeWeight(stack && stack->ObjectCount() > 0 ? 1 : 0, 1);
}

// With a capacity of 3, two shields leave room and three do not. If the capacity drops below the
// count, there is simply no room until enough shields are gone.
bool HasSpace(const ShieldObjectStack* stack, int capacity) {
    return stack && stack->ObjectCount() < capacity;
}

// A carrier of capacity 0 never takes a shield; that may be meant when its capacity is set as it
// starts (by a stat, Worker_StatCapacity).
void WarnIfNoRoom(int capacity, platform::Validation& v) {
    if (capacity == 0)
        v.Warning("_capacity", "a carrier of capacity 0 takes no shields until its capacity is set");
}

}  // namespace

void Worker_BrokenShieldCollector::Describe(platform::TypeBuilder<Worker_BrokenShieldCollector>& t) {
    t.Field("_capacity", &Worker_BrokenShieldCollector::_capacity, platform::FieldRange{0, 10000})
        .Field("_priority", &Worker_BrokenShieldCollector::_priority)
        .Field("_shieldStack", &Worker_BrokenShieldCollector::_shieldStack, platform::Required)
        .Field("_weightController", &Worker_BrokenShieldCollector::_weightController)
        .Validate([](const Worker_BrokenShieldCollector& c, platform::Validation& v) {
            WarnIfNoRoom(c.Capacity(), v);
        });
}

bool Worker_BrokenShieldCollector::HasBrokenShieldOnStack() const {
    const ShieldObjectStack* stack = _shieldStack.Get();
    // The search gives -1 when nothing matches; 0 is a hit, the first shield of the stack.
    return stack && ObjectStackExtensions::FindLastIndex(*stack, ShieldCarrierRules::IsBroken) >= 0;
}

bool Worker_BrokenShieldCollector::HasSpaceOnStack() const {
    return HasSpace(_shieldStack.Get(), _capacity);
}

void Worker_BrokenShieldCollector::Update() {
    ShowCarryingPose(_weightController.Get(), _shieldStack.Get());
}

void Worker_RestoredShieldCollector::Describe(platform::TypeBuilder<Worker_RestoredShieldCollector>& t) {
    t.Field("_capacity", &Worker_RestoredShieldCollector::_capacity, platform::FieldRange{0, 10000})
        .Field("_priority", &Worker_RestoredShieldCollector::_priority)
        .Field("_receiveStack", &Worker_RestoredShieldCollector::_receiveStack, platform::Required)
        .Field("_weightController", &Worker_RestoredShieldCollector::_weightController)
        .Validate([](const Worker_RestoredShieldCollector& c, platform::Validation& v) {
            WarnIfNoRoom(c.Capacity(), v);
        });
}

bool Worker_RestoredShieldCollector::HasSpaceOnStack() const {
    return HasSpace(_receiveStack.Get(), _capacity);
}

// A stack that is not empty is not enough: with only shields in other states this is false, though
// the carrying pose shows and HasSpaceOnStack counts them.
bool Worker_RestoredShieldCollector::HasRestoredShield() const {
    const ShieldObjectStack* stack = _receiveStack.Get();
    return stack && ObjectStackExtensions::FindLastIndex(*stack, ShieldCarrierRules::IsRestored) >= 0;
}

void Worker_RestoredShieldCollector::Update() {
    ShowCarryingPose(_weightController.Get(), _receiveStack.Get());
}
