#pragma once
#include "platform/core/Transform.h"

struct TransformExtensions {
    // Destroys every child scene object. Like every destroy it takes effect at the end of the frame,
    // so the children are still there (and still counted) until then.
    static void ClearChildren(platform::Transform& transform);
};
