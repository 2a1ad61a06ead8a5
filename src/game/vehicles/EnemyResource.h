#pragma once
// A criminal that jumped out of a wrecked enemy car and lies waiting to be caught. It is a pooled
// flying object of its own type, like the money note: the car it is caught by draws it in with a
// travel recipe. Until it is caught the prisoner manager counts it among the uncaught ones, which
// keeps the level sequence from advancing.
#include "game/stacks/AnimatedPooledObject.h"
#include "platform/reflect/TypeRegistry.h"

class EnemyResource : public AnimatedPooledObject<EnemyResource> {
public:
    static void Describe(platform::TypeBuilder<EnemyResource>& t) { DescribeFields(t); }
};
