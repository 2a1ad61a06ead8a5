#pragma once
// Anything that has a node to animate: stacks, pooled objects, delayed animators.
#include "platform/core/Transform.h"

class ITransformHolder {
public:
    virtual ~ITransformHolder() = default;
    virtual platform::Transform& Transform() = 0;
};
