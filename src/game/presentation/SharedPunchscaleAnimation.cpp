/*
 * Supplies the scale punch that SharedAnimationBase keeps and restarts for each registered holder.
 * The fields are read when a tween is built, at registration or when Animate replaces a dead one,
 * and not at each pulse.
 */
#include "game/presentation/SharedPunchscaleAnimation.h"

void SharedPunchscaleAnimation::Describe(platform::TypeBuilder<SharedPunchscaleAnimation>& t) {
    DescribeFields(t);
    t.Field("_duration", &SharedPunchscaleAnimation::_duration)
        .Field("_punchScale", &SharedPunchscaleAnimation::_punchScale)
        .Field("_vibrato", &SharedPunchscaleAnimation::_vibrato)
        .Field("_elasticity", &SharedPunchscaleAnimation::_elasticity)
        .Field("_useCurve", &SharedPunchscaleAnimation::_useCurve)
        .Field("_ease", &SharedPunchscaleAnimation::_ease)
        .Field("_easeCurve", &SharedPunchscaleAnimation::_easeCurve);
}

platform::Tween SharedPunchscaleAnimation::CreateTween(platform::Transform& transform) {
    platform::Tween tween = platform::DOPunchScale(transform, _punchScale, _duration, _vibrato, _elasticity);
    // The curve and the preset ease are alternatives; _ease is ignored while _useCurve is on.
    if (_useCurve) {
        tween.SetEase(_easeCurve);
    } else {
        tween.SetEase(_ease);
    }
    return tween;
}
