#pragma once
// A shared animation asset: one recipe, one reusable tween per animated object. Piles that pulse when
// an object lands all use the same asset, each with its own tween, so they pulse independently.
// A holder registers itself while it is enabled and unregisters when it is disabled.
#include <unordered_map>

#include "game/foundation/ITransformHolder.h"
#include "platform/core/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class SharedAnimationBase : public platform::Asset {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_animateIfTweening", &SharedAnimationBase::_animateIfTweening);
    }

    // Makes the holder's tween, kept after it completes and paused. A holder already registered keeps
    // the tween it has.
    void RegisterAnimatedObject(ITransformHolder& animatedObject);
    // Forgets the holder; a pulse still playing jumps to its end, so the node is not left half-pulsed.
    void UnregisterAnimatedObject(ITransformHolder& animatedObject);
    // Plays the holder's tween from its start, unless it is still playing and restarting is off.
    void Animate(ITransformHolder& animatedObject);

    bool IsRegistered(const ITransformHolder& animatedObject) const;
    bool AnimateIfTweening() const { return _animateIfTweening; }

protected:
    virtual platform::Tween CreateTween(platform::Transform& transform) = 0;

    bool _animateIfTweening = false;

private:
    struct Entry {
        platform::Ref<ITransformHolder> holder;  // a holder destroyed without unregistering reads empty
        platform::Tween tween;
    };
    Entry* FindLive(const ITransformHolder& animatedObject);
    platform::Tween MakeKeptTween(ITransformHolder& animatedObject);

    std::unordered_map<const ITransformHolder*, Entry> _tweens;
};
