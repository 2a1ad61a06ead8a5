/*
 * Converts a cap in degrees into a fraction of the whole turn.
 */
#include "game/movement/CharacterRotation.h"

#include <algorithm>
#include <cmath>

namespace CharacterRotation {

platform::Quat TurnTowards(const platform::Quat& current, const platform::Quat& target, float maxDegrees) {
    const float d = std::min(std::fabs(glm::dot(current, target)), 1.0f);
    // Returning here also keeps the angle used as divisor below above zero.
    if (d > 0.999999f) return target;
    const float angle = 2.0f * std::acos(d) * platform::kRad2Deg;
    // With 90 degrees to go and a cap of 6, the fraction is 1/15.
    return platform::SlerpUnclamped(current, target, std::min(1.0f, maxDegrees / angle));
}

}  // namespace CharacterRotation
