#pragma once
// The one turning rule every character controller uses: step the current rotation towards a target
// by at most a number of degrees a frame, snapping when the two are as good as equal (so a character
// never hovers a hair away from its goal).
#include "platform/math/Math.h"

namespace CharacterRotation {

// With d = min(|q1·q2|, 1): above 0.999999 the target is taken as it is; otherwise the unclamped
// spherical interpolation by min(1, maxDegrees / angle), angle = 2·acos(d) in degrees.
platform::Quat TurnTowards(const platform::Quat& current, const platform::Quat& target, float maxDegrees);

}  // namespace CharacterRotation
