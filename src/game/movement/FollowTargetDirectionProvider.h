#pragma once
// Steers a direct walker towards a target: the direction points at the target, the intensity comes
// from a curve of the distance left beyond the stopping distance (and drops to 0 near the end, so
// the follower stops instead of creeping).
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/FollowTargetProviderBase.h"
#include "platform/math/AnimationCurve.h"

class FollowTargetDirectionProvider : public FollowTargetProviderBase {
public:
    static void Describe(platform::TypeBuilder<FollowTargetDirectionProvider>& t);

    void Provide() override;

    void SetController(CharacterControllerDirection* controller) { _controller.Reset(controller); }
    void SetSpeedByRemainingDistance(platform::AnimationCurve curve) {
        _speedByRemainingDistance = std::move(curve);
    }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }

protected:
    platform::Ref<CharacterControllerDirection> _controller;
    platform::AnimationCurve _speedByRemainingDistance;
    float _stoppingDistance = 0;
};
