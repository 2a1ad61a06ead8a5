#pragma once
// Marks a piece of the scene's static geometry for the navigation surfaces: a box in its object's
// local space (moved, turned and scaled with the object) that is either ground to walk on — its top
// is walkable as far as the slope allows — or an obstacle, cut out of every surface it feeds
// together with a margin of the agent's radius. Surfaces read the modifiers of the loaded scenes
// when they build; moving one afterwards changes nothing until the next build.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class NavMeshArea { Walkable = 0, NotWalkable = 1 };

class NavMeshModifier : public Behaviour {
public:
    NavMeshArea area = NavMeshArea::Walkable;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    // The agent types whose surfaces this box feeds; empty feeds every surface.
    std::vector<std::string> agentTypes;

    bool AffectsAgentType(const std::string& agentTypeName) const;
    // The eight corners in world space: bit 0 of the index picks +x, bit 1 +y, bit 2 +z (local).
    void WorldCorners(Vec3 (&corners)[8]) const;

    static void Describe(TypeBuilder<NavMeshModifier>& t);
};

}  // namespace platform
