#pragma once
// The officer's money picker and the money pile it collects from. The money counts the moment a pile
// is handed over, before any note has arrived, and a "+amount" text rises above the officer.
#include <string>
#include <vector>

#include "game/economy/Resource.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/PickupablePooledObjectStack.h"
#include "game/stacks/PooledObjectPicker.h"

class Demo_MoneyObjectPicker final : public PooledObjectPicker<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyObjectPicker>& t) {
        DescribeFields(t);
        t.Field("_moneyResource", &Demo_MoneyObjectPicker::_moneyResource, platform::Required);
    }

    // An empty hand-over changes nothing and raises nothing.
    void Pickup(std::vector<Demo_MoneyObject*> objects) override;
    // The floating "+amount" text two units above the picker.
    void StartAnimation(int amount);

    void SetMoneyResource(Resource* resource) { _moneyResource.Reset(resource); }

private:
    platform::Ref<Resource> _moneyResource;
};

class Demo_PickupableMoneyObjectStack final : public PickupablePooledObjectStack<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_PickupableMoneyObjectStack>& t) { DescribeFields(t); }
};
