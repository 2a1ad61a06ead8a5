#include "game/foundation/TransformExtensions.h"

#include <vector>

#include "platform/core/Engine.h"

void TransformExtensions::ClearChildren(platform::Transform& transform) {
    // A copy: destroying may reorder the live child list.
    const std::vector<platform::Transform*> children = transform.Children();
    for (platform::Transform* child : children) platform::Engine::Destroy(child->GetSceneObject());
}
