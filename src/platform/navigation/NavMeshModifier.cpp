/*
 * Turns a modifier's local box into world corners for the surface build and tells whether the box
 * feeds a given agent type, keeping no derived state of its own.
 */
#include "platform/navigation/NavMeshModifier.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void NavMeshModifier::Describe(TypeBuilder<NavMeshModifier>& t) {
    t.Field("area", &NavMeshModifier::area)
        .Field("center", &NavMeshModifier::center)
        .Field("size", &NavMeshModifier::size)
        .Field("agentTypes", &NavMeshModifier::agentTypes);
}

bool NavMeshModifier::AffectsAgentType(const std::string& agentTypeName) const {
    return agentTypes.empty() ||
           std::find(agentTypes.begin(), agentTypes.end(), agentTypeName) != agentTypes.end();
}

void NavMeshModifier::WorldCorners(Vec3 (&corners)[8]) const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    const Vec3 half = size * 0.5f;
    // Index 5 (binary 101) gives +x, -y, +z around the centre; the builder's face table relies on
    // this bit order.
    for (int i = 0; i < 8; ++i) {
        Vec3 local =
            center + Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        corners[i] = Vec3(toWorld * glm::vec4(local, 1.0f));
    }
}

}  // namespace platform
