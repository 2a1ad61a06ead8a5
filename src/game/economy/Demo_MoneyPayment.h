#pragma once
// The money instances of payment: the officer's money source and the purchase pads' collector, both
// over the money note. (They are registered with the other money types, in the stacks folder.)
#include "game/economy/ResourceCollectorBase.h"
#include "game/economy/ResourceSourceBase.h"
#include "game/stacks/Demo_MoneyObject.h"

class Demo_MoneySource final : public ResourceSourceBase<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneySource>& t) { DescribeFields(t); }
};

class Demo_MoneyCollector final : public ResourceCollectorBase<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyCollector>& t) { DescribeFields(t); }
};
