#pragma once
// A punch of a node's scale that can be replayed any number of times; the tween is made once and kept.
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class TransformPunchScaleAnimation : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<TransformPunchScaleAnimation>& t);

    // The same tween on every call after the first (remade only if something killed it).
    virtual platform::Tween GetTween();
    virtual platform::Tween CreateTween();
    // From the start (its delay included), even while it is still playing.
    void Play();

    void OnDestroy() override;

protected:
    platform::Ref<platform::Transform> _targetTransform;
    float _duration = 0;
    platform::Vec3 _scale{0.0f};
    int _vibrato = 1;
    float _elasticity = 0;
    platform::Tween _tween;
};
