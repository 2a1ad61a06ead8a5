#pragma once
// How hard a follower walks at a given distance beyond its stopping distance: the curve's value, or
// 0 once it is 0.05 or less, so a follower that is nearly there stops instead of creeping.
#include "platform/math/AnimationCurve.h"

inline float FollowIntensity(const platform::AnimationCurve& speedByRemainingDistance, float distanceLeft) {
    const float i = speedByRemainingDistance.Evaluate(distanceLeft);
    return i <= 0.05f ? 0.0f : i;
}
