#pragma once
// The pulse of a pile: a punch of the node's local scale, shared by every pile that uses the asset.
#include "game/presentation/SharedAnimationBase.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"

class SharedPunchscaleAnimation : public SharedAnimationBase {
public:
    static void Describe(platform::TypeBuilder<SharedPunchscaleAnimation>& t);

protected:
    platform::Tween CreateTween(platform::Transform& transform) override;

    float _duration = 0.2f;
    platform::Vec3 _punchScale{0.2f, 0.2f, 0.2f};
    int _vibrato = 1;
    float _elasticity = 1;
    bool _useCurve = false;
    platform::Ease _ease = platform::Ease::Linear;
    platform::AnimationCurve _easeCurve;
};
