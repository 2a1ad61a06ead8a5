#pragma once
// Swallows money notes: each note handed to it jumps in, shrinks and goes back to its pool. The
// demonstration scenes end their notes' round trips in one, so their piles never run the pool dry.
#include "game/stacks/AnimatedPooledObjectAbsorber.h"
#include "game/stacks/Demo_MoneyObject.h"

class Demo_MoneyObjectAbsorber final : public AnimatedPooledObjectAbsorber<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyObjectAbsorber>& t) { DescribeFields(t); }
};
