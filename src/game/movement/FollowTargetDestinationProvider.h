#pragma once
// Keeps a navigation walker heading for a moving target: each Provide() sends it to where the target
// is now and sets its intensity from a curve of the distance left beyond its stopping distance.
#include "game/movement/CharacterControllerDestination.h"
#include "game/movement/FollowTargetProviderBase.h"
#include "platform/math/AnimationCurve.h"

class FollowTargetDestinationProvider : public FollowTargetProviderBase {
public:
    static void Describe(platform::TypeBuilder<FollowTargetDestinationProvider>& t);

    void Provide() override;

    void SetController(CharacterControllerDestination* controller) { _controller.Reset(controller); }
    CharacterControllerDestination* Controller() const { return _controller.Get(); }
    void SetSpeedByRemainingDistance(platform::AnimationCurve curve) {
        _speedByRemainingDistance = std::move(curve);
    }

protected:
    platform::Ref<CharacterControllerDestination> _controller;
    platform::AnimationCurve _speedByRemainingDistance;
};
