#include "game/presentation/SharedAnimationBase.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"

SharedAnimationBase::Entry* SharedAnimationBase::FindLive(const ITransformHolder& animatedObject) {
    auto it = _tweens.find(&animatedObject);
    if (it == _tweens.end()) return nullptr;
    // The address may belong to a new holder that took the place of a destroyed one.
    if (it->second.holder.Get() != &animatedObject) {
        it->second.tween.Kill();
        _tweens.erase(it);
        return nullptr;
    }
    return &it->second;
}

platform::Tween SharedAnimationBase::MakeKeptTween(ITransformHolder& animatedObject) {
    platform::Tween tween = CreateTween(animatedObject.Transform());
    tween.SetAutoKill(false);
    tween.Pause();
    return tween;
}

void SharedAnimationBase::RegisterAnimatedObject(ITransformHolder& animatedObject) {
    if (FindLive(animatedObject)) return;
    _tweens[&animatedObject] =
        Entry{platform::Ref<ITransformHolder>(&animatedObject), MakeKeptTween(animatedObject)};
}

void SharedAnimationBase::UnregisterAnimatedObject(ITransformHolder& animatedObject) {
    auto it = _tweens.find(&animatedObject);
    if (it == _tweens.end()) return;
    platform::Tween& tween = it->second.tween;
    // A kept tween never disposes of itself, so one left behind would hold its slot for the whole run.
    tween.Kill(tween.IsPlaying());
    _tweens.erase(it);
}

bool SharedAnimationBase::IsRegistered(const ITransformHolder& animatedObject) const {
    auto it = _tweens.find(&animatedObject);
    return it != _tweens.end() && it->second.holder.Get() == &animatedObject;
}

void SharedAnimationBase::Animate(ITransformHolder& animatedObject) {
    Entry* entry = FindLive(animatedObject);
    if (!entry) {
        KelvoLogger::Error("Animated object is not registered for animation!",
                           &animatedObject.Transform().GetSceneObject());
        return;
    }
    // Something else may have killed the tween (all tweens of its node, say); the holder still expects
    // its pulse.
    if (!entry->tween.IsActive()) entry->tween = MakeKeptTween(animatedObject);
    if (_animateIfTweening || !entry->tween.IsPlaying()) entry->tween.Restart(true);
}
