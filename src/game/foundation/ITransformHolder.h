#pragma once
// Anything that has a node to animate: stacks, pooled objects, delayed animators. A contract shared by
// the stacks and the presentation folder, so it lives below both.
#include "platform/core/Transform.h"

class ITransformHolder {
public:
    virtual ~ITransformHolder() = default;
    virtual platform::Transform& Transform() = 0;
};
