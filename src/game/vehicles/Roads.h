#pragma once
// Where a car or criminal that a ram or a blast threw off the roads is put back: the nearest point
// of the cars' navigation surface within a few metres.
#include <string_view>

#include "platform/math/Math.h"
#include "platform/navigation/NavigationSystem.h"

// The agent type whose surface is the roads.
inline constexpr std::string_view kRoadAgentType = "Car";
// How far from where it was thrown a road is looked for.
inline constexpr platform::Vec3 kRoadSearchExtent{12, 4, 12};

// False when there is no navigation or no road that near.
inline bool NearestRoad(std::string_view agentType, platform::Vec3 at, platform::Vec3& road) {
    const platform::NavigationSystem* navigation = platform::NavigationSystem::TryGet();
    return navigation && navigation->SamplePosition(agentType, at, kRoadSearchExtent, road);
}
