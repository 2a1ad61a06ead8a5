#pragma once
// The pointers that show the player where the current tutorial target is: an arrow in the world that
// hangs beside the officer pointing towards a far target and swoops down above a near one, a strip on
// the ground from the officer towards the target, and an arrow on the overlay beside a button or
// panel. The tutorial manager owns one world pointer and one overlay pointer; setting a pointer's
// target is also what deactivates the previous target and activates the new one.
//
// A pointer may name companions: pointers that show the same target beside it (the ground strip
// beside the world arrow). They take the target for display only, so a target is activated once
// however many pointers show it.
#include <vector>

#include "game/tutorial/TutorialTargets.h"
#include "platform/core/Component.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace platform {
class Renderer;
}

template <class T>
class TutorialPointerBase : public platform::Behaviour {
public:
    // Deactivates the previous target, stores the new one (or none) and activates it, then shows it
    // here and on every companion.
    virtual void SetTarget(T* target) {
        if (T* previous = _target.Get()) previous->Deactivate();
        _target.Reset(target);
        if (target) target->Activate();
        _hasTarget = _target.Get() != nullptr;
        ShowTarget(_target.Get());
        for (const auto& companion : _companions)
            if (TutorialPointerBase* c = companion.Get(); c && c != this) c->ShowTarget(_target.Get());
    }

    T* Target() const { return _target.Get(); }
    bool HasTarget() const { return _hasTarget; }

    static void Describe(platform::TypeBuilder<TutorialPointerBase>& t) {
        t.Field("_companions", &TutorialPointerBase::_companions);
    }

protected:
    // Shows a target (or none) without touching its activation.
    virtual void ShowTarget(T* target) {
        _target.Reset(target);
        _hasTarget = target != nullptr;
    }

    // Drawn only while there is something to point at (a target that went leaves nothing).
    T* LiveTarget() const { return _hasTarget ? _target.Get() : nullptr; }

    platform::Ref<T> _target;
    bool _hasTarget = false;
    std::vector<platform::Ref<TutorialPointerBase>> _companions;
};

// A pointer whose arrow graphic bobs back and forth for as long as it points at something.
template <class T>
class AnimatedTutorialPointerBase : public TutorialPointerBase<T> {
public:
    void Start() override {
        _tween = CreateTween();
        // Made before the first target, or after one was already set in this frame.
        if (!this->_hasTarget) _tween.Pause();
    }
    void OnDestroy() override { _tween.Kill(); }

    const platform::Tween& BobbingTween() const { return _tween; }
    platform::Transform* ArrowTransform() const { return _animatedPointerTransform.Get(); }

    static void Describe(platform::TypeBuilder<AnimatedTutorialPointerBase>& t) {
        t.template Base<TutorialPointerBase<T>>()
            .Field("_animatedPointerTransform", &AnimatedTutorialPointerBase::_animatedPointerTransform,
                   platform::Required)
            .Field("_arrowMoveDistance", &AnimatedTutorialPointerBase::_arrowMoveDistance)
            .Field("_arrowMoveDuration", &AnimatedTutorialPointerBase::_arrowMoveDuration)
            .Field("_arrowAnimationOvershoot", &AnimatedTutorialPointerBase::_arrowAnimationOvershoot)
            .Field("_arrowAnimationEase", &AnimatedTutorialPointerBase::_arrowAnimationEase);
    }

protected:
    // Pauses the bobbing without a target; with one, plays it again from its start.
    void ShowTarget(T* target) override {
        TutorialPointerBase<T>::ShowTarget(target);
        if (!target)
            _tween.Pause();
        else
            _tween.Restart(true);
        if (platform::Transform* arrow = _animatedPointerTransform.Get())
            arrow->GetSceneObject().SetActive(target != nullptr);
    }
    // The endless bobbing, made once on start.
    virtual platform::Tween CreateTween() = 0;
    // Loops it forth and back forever with the configured ease.
    platform::Tween Bobbing(platform::Tween tween) const {
        tween.SetEase(_arrowAnimationEase, _arrowAnimationOvershoot)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetAutoKill(false);
        return tween;
    }

    platform::Ref<platform::Transform> _animatedPointerTransform;
    float _arrowMoveDistance = 1;
    float _arrowMoveDuration = 1;
    float _arrowAnimationOvershoot = 1;
    platform::Ease _arrowAnimationEase = platform::Ease::InOutSine;
    platform::Tween _tween;
};

// The world arrow beside the officer: far from the target it hangs a little way towards it, pointing
// at it; near it, it hovers above the target pointing down. It follows its goal by a fixed fraction a
// frame, so its smoothing depends on the frame rate.
class TutorialPointerWorldspace final : public AnimatedTutorialPointerBase<TutorialTargetWorldspace> {
public:
    bool IsClose() const { return _isClose; }
    // Switches between far and close with a margin of nothing: no change at exactly the distance.
    void HandlePerspective(float distance);
    void LateUpdate() override;

    static void Describe(platform::TypeBuilder<TutorialPointerWorldspace>& t);

protected:
    platform::Tween CreateTween() override;

private:
    platform::Ref<platform::Transform> _followTransform;
    float _distanceFromSourceFar = 3;
    platform::Vec3 _groundOffsetFar{0, 2, 0};
    float _lerpSpeed = 0.5f;
    bool _isClose = false;
};

// The strip on the ground from the officer towards the target. Its local z scale is its length; its
// material's "_Scale" repeats the texture in proportion, so the marks keep their size.
class TutorialPointerPath final : public TutorialPointerBase<TutorialTargetWorldspace> {
public:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    float ScaleMultiplier() const { return _scaleMultiplier; }

    static void Describe(platform::TypeBuilder<TutorialPointerPath>& t);

protected:
    void ShowTarget(TutorialTargetWorldspace* target) override;

private:
    platform::Ref<platform::Transform> _followTransform;
    platform::Ref<platform::Transform> _pathTransform;
    platform::Ref<platform::Transform> _meshTransform;
    float _scaleAdjustMultiplier = 1;
    float _distanceFromSource = 1;
    float _groundOffsetY = 0.0001f;
    // The strip's renderer; the scale goes into its own copy of the material.
    platform::Ref<platform::Renderer> _pathMaterial;
    int _materialSpeedParamId = 0;
    float _scaleMultiplier = 1;
};

// The overlay arrow: sits at the target's position plus the target's offset and turns its up axis
// towards the target. Positions are canvas units, from the canvas's bottom left.
class TutorialPointerUIElement final : public AnimatedTutorialPointerBase<TutorialTargetUIElement> {
public:
    void LateUpdate() override;
    // Where the pointer's pivot is on the canvas.
    platform::Vec3 CanvasPosition() const;

    static void Describe(platform::TypeBuilder<TutorialPointerUIElement>& t);

protected:
    void ShowTarget(TutorialTargetUIElement* target) override;
    platform::Tween CreateTween() override;

private:
    void MoveTo(platform::Vec3 canvasPoint);
};
