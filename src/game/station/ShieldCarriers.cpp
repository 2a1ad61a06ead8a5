#include "game/station/ShieldCarriers.h"

namespace {

void ShowCarryingPose(AnimatorWeightController* weights, const ShieldObjectStack* stack) {
    if (!weights) return;
    weights->ChangeWeight(stack && stack->ObjectCount() > 0 ? 1 : 0, 1);
}

bool HasSpace(const ShieldObjectStack* stack, int capacity) {
    return stack && stack->ObjectCount() < capacity;
}

}  // namespace

void Worker_BrokenShieldCollector::Describe(platform::TypeBuilder<Worker_BrokenShieldCollector>& t) {
    t.Field("_capacity", &Worker_BrokenShieldCollector::_capacity)
        .Field("_priority", &Worker_BrokenShieldCollector::_priority)
        .Field("_shieldStack", &Worker_BrokenShieldCollector::_shieldStack)
        .Field("_weightController", &Worker_BrokenShieldCollector::_weightController);
}

bool Worker_BrokenShieldCollector::HasBrokenShieldOnStack() const {
    const ShieldObjectStack* stack = _shieldStack.Get();
    return stack && ObjectStackExtensions::FindLastIndex(*stack, ShieldCarrierRules::IsBroken) >= 0;
}

bool Worker_BrokenShieldCollector::HasSpaceOnStack() const {
    return HasSpace(_shieldStack.Get(), _capacity);
}

void Worker_BrokenShieldCollector::Update() {
    ShowCarryingPose(_weightController.Get(), _shieldStack.Get());
}

void Worker_RestoredShieldCollector::Describe(platform::TypeBuilder<Worker_RestoredShieldCollector>& t) {
    t.Field("_capacity", &Worker_RestoredShieldCollector::_capacity)
        .Field("_priority", &Worker_RestoredShieldCollector::_priority)
        .Field("_receiveStack", &Worker_RestoredShieldCollector::_receiveStack)
        .Field("_weightController", &Worker_RestoredShieldCollector::_weightController);
}

bool Worker_RestoredShieldCollector::HasSpaceOnStack() const {
    return HasSpace(_receiveStack.Get(), _capacity);
}

bool Worker_RestoredShieldCollector::HasRestoredShield() const {
    const ShieldObjectStack* stack = _receiveStack.Get();
    return stack && ObjectStackExtensions::FindLastIndex(*stack, ShieldCarrierRules::IsRestored) >= 0;
}

void Worker_RestoredShieldCollector::Update() {
    ShowCarryingPose(_weightController.Get(), _receiveStack.Get());
}
