/*
 * Punches the target's scale through one tween that is kept between calls. Play fetches it from
 * GetTween, which goes to CreateTween when the kept one is not active, and then runs it from the
 * beginning. OnDestroy ends it.
 */
#include "game/presentation/TransformPunchScaleAnimation.h"

#include "game/foundation/KelvoLogger.h"

void TransformPunchScaleAnimation::Describe(platform::TypeBuilder<TransformPunchScaleAnimation>& t) {
    t.Field("_targetTransform", &TransformPunchScaleAnimation::_targetTransform, platform::Required)
        .Field("_duration", &TransformPunchScaleAnimation::_duration)
        .Field("_scale", &TransformPunchScaleAnimation::_scale)
        .Field("_vibrato", &TransformPunchScaleAnimation::_vibrato)
        .Field("_elasticity", &TransformPunchScaleAnimation::_elasticity)
        .Operation("Play", &TransformPunchScaleAnimation::Play);
}

platform::Tween TransformPunchScaleAnimation::CreateTween() {
    platform::Transform* target = _targetTransform.Get();
    // The empty tween is not active, which is how Play notices the missing target.
    if (!target) return {};
    platform::Tween tween = platform::DOPunchScale(*target, _scale, _duration, _vibrato, _elasticity);
    // Without this the tween would be disposed of when it finishes, and the next Play would have
    // to build another.
    tween.SetAutoKill(false);
    return tween;
}

platform::Tween TransformPunchScaleAnimation::GetTween() {
    if (!_tween.IsActive()) _tween = CreateTween();
    return _tween;
}

void TransformPunchScaleAnimation::Play() {
    platform::Tween tween = GetTween();
    if (!tween.IsActive()) {
        KelvoLogger::Warning("TransformPunchScaleAnimation has no target transform to punch.",
                             &GetSceneObject());
        return;
    }
    tween.Pause();
    tween.Restart(true);
}

void TransformPunchScaleAnimation::OnDestroy() {
    // A kept tween never disposes of itself.
    _tween.Kill();
}
