/*
 * ReceiveObject takes an object over, builds one sequence from a jump, a turn and an optional
 * scaling, and hands it to the object together with an ArrivalAction. When the object runs that
 * action at the end of the flight, the completion event fires, which also plays the effect
 * subscribed in Awake, and the object returns to its pool. The absorber keeps no list of objects
 * under way: each flight carries what its ending needs, so several can overlap.
 */
#pragma once
// The consuming end of object transfer, placed in the world: each object handed to it jumps to a
// point near it, turns, optionally shrinks, reports its arrival and goes back to its pool. The money
// collectors of the purchase pads are absorbers.
#include <memory>
#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableManager.h"
#include "game/stacks/AnimatedPooledObject.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/core/Engine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Random.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

template <class TPooledObject>
class AnimatedPooledObjectAbsorber : public platform::Behaviour,
                                     public IDelayedObjectReceiver<TPooledObject>,
                                     public IObjectReceiver<TPooledObject> {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        using A = AnimatedPooledObjectAbsorber;
        t.Field("_receivePoint", &A::_receivePoint)
            .Field("_receiveRadius", &A::_receiveRadius)
            .Field("_duration", &A::_duration)
            .Field("_jumpPower", &A::_jumpPower)
            .Field("_jumpCount", &A::_jumpCount)
            .Field("_useCurve", &A::_useCurve)
            .Field("_ease", &A::_ease)
            .Field("_curve", &A::_curve)
            .Field("_downscale", &A::_downscale)
            .Field("_downscaleUseCurve", &A::_downscaleUseCurve)
            .Field("_downscaleEase", &A::_downscaleEase)
            .Field("_downscaleCurve", &A::_downscaleCurve)
            .Field("_scale", &A::_scale)
            .Field("_endRotation", &A::_endRotation)
            .Field("_rotationDuration", &A::_rotationDuration)
            .Field("_rotationUseCurve", &A::_rotationUseCurve)
            .Field("_rotationEase", &A::_rotationEase)
            .Field("_rotationCurve", &A::_rotationCurve)
            .Field("_receiveEffectPlayableId", &A::_receiveEffectPlayableId);
    }

    platform::Event<TPooledObject*>& OnObjectReceiveBegin() override { return _onObjectReceiveBegin; }
    platform::Event<TPooledObject*>& OnObjectReceiveComplete() override { return _onObjectReceiveComplete; }

    // The landing point in the absorber's space, scattered within _receiveRadius.
    virtual platform::Vec3 GetReceivePosition() {
        const platform::Transform* point = _receivePoint.Get();
        // Without a point the radius is ignored and there is no scatter.
        if (!point) return platform::Vec3(0.0f);
        // The scatter is flat, on x and z. With a radius of 2, a circle point of (0.5, -0.5)
        // becomes an offset of (1, 0, -1), so a point at (3, 0, 4) gives a landing at (4, 0, 3).
        const platform::Vec2 r = platform::Random::InsideUnitCircle() * _receiveRadius;
        return point->LocalPosition() + platform::Vec3(r.x, 0.0f, r.y);
    }
    virtual platform::Vec3 GetReceiveRotation() { return _endRotation; }

    void Awake() override {
        // An empty id, or one the playable database does not know, leaves the effect off.
        if (!_receiveEffectPlayableId.empty())
            _receiveEffectPlayablePool = PlayableManager::GetPool(_receiveEffectPlayableId);
        if (_receiveEffectPlayablePool)
            _onObjectReceiveComplete.Subscribe(this,
                                               &AnimatedPooledObjectAbsorber::PlayReceiveEffectPlayable);
    }

    virtual void PlayReceiveEffectPlayable(TPooledObject* newObject) {
        // The object's own position is used, so the effect follows the scatter. It must play
        // before the object returns to its pool, which ArrivalAction ensures by raising the event
        // first.
        if (newObject && _receiveEffectPlayablePool)
            _receiveEffectPlayablePool->PlayAtPosition(newObject->Transform().Position());
    }

    // A receive point that is the absorber itself means none: everything lands on its origin.
    void Start() override {
        // The absorber's own LocalPosition is its offset from its parent, not a point in its own
        // space. An absorber at (5, 0, 0) would make objects land 5 units away from itself.
        if (_receivePoint.Get() == &this->GetTransform()) _receivePoint.Reset();
    }

    void ReceiveObject(TPooledObject* newObject) override {
        // A null object is logged and dropped before either event is raised.
        if (!newObject) {
            KelvoLogger::Error("Received object is null in object absorber " + this->GetSceneObject().Name(),
                               this);
            return;
        }
        // Listeners are told before the object changes parent, so they still see it where it came
        // from.
        _onObjectReceiveBegin.Invoke(newObject);
        // This must come before the tweens are built, since their targets are local to the
        // absorber. In AnimatedPooledObject it also cancels an earlier flight, as BeginAnimation
        // requires, and sets the local scale back to 1, so a downscale starts from full size.
        newObject->Reparent(&this->GetTransform());
        platform::Transform& t = newObject->Transform();

        platform::Tween jump =
            platform::DOLocalJump(t, GetReceivePosition(), _jumpPower, _jumpCount, _duration);
        if (_useCurve) {
            jump.SetEase(_curve);
        } else {
            jump.SetEase(_ease);
        }
        platform::Tween rotate =
            platform::DOLocalRotate(t, GetReceiveRotation(), _rotationDuration, platform::RotateMode::Fast);
        if (_rotationUseCurve) {
            rotate.SetEase(_rotationCurve);
        } else {
            rotate.SetEase(_rotationEase);
        }
        platform::Sequence flight = platform::NewSequence();
        // The turn starts together with the jump, and the sequence lasts as long as its longest
        // part. With _duration 1 and _rotationDuration 2, the object lands after 1 second but its
        // arrival is reported after 2.
        flight.Append(jump).Join(rotate);
        if (_downscale) {
            // The scaling shares the jump's duration, so the object reaches _scale as it lands.
            platform::Tween scale = platform::DOScale(t, _scale, _duration);
            if (_downscaleUseCurve) {
                scale.SetEase(_downscaleCurve);
            } else {
                scale.SetEase(_downscaleEase);
            }
            flight.Join(scale);
        }
        newObject->BeginAnimation(
            flight, ArrivalAction{platform::Ref<AnimatedPooledObjectAbsorber>(this), newObject});
    }

    // For code that builds absorbers; data sets the fields.
    void SetReceivePoint(platform::Transform* point, float radius = 0) {
        _receivePoint.Reset(point);
        // Leaving the radius out resets it to 0, so objects land exactly on the point.
        _receiveRadius = radius;
    }
    void SetFlight(float duration, float jumpPower = 1, int jumpCount = 1) {
        _duration = duration;
        // The turn gets the same length, so it ends with the jump and does not delay the arrival.
        _rotationDuration = duration;
        // Omitted arguments go back to 1 rather than keeping earlier values: SetFlight(2, 3, 2)
        // followed by SetFlight(0.5f) leaves power 1 and count 1.
        _jumpPower = jumpPower;
        _jumpCount = jumpCount;
    }
    void SetDownscale(bool downscale, platform::Vec3 scale = platform::Vec3(0.0f)) {
        _downscale = downscale;
        // The scale is stored even when downscale is false, but ReceiveObject then ignores it. The
        // default of zero shrinks the object to nothing.
        _scale = scale;
    }

protected:
    // Reports the arrival (unless the absorber is gone by then), then returns the object. A flight
    // whose object is destroyed is dropped without callbacks, so the object is always still there.
    struct ArrivalAction {
        platform::Ref<AnimatedPooledObjectAbsorber> absorber;
        TPooledObject* object;
        void operator()() const {
            if (AnimatedPooledObjectAbsorber* a = absorber.Get()) a->_onObjectReceiveComplete.Invoke(object);
            // This runs even when the absorber is gone, or the object would never get back to its
            // pool. It comes after the event so that listeners still receive an object in use.
            object->ReturnToPool();
        }
    };

    platform::Ref<platform::Transform> _receivePoint;
    float _receiveRadius = 0;
    float _duration = 1;
    float _jumpPower = 1;
    int _jumpCount = 1;
    bool _useCurve = false;
    // Read only while _useCurve is false; otherwise _curve shapes the jump. The downscale and
    // rotation pairs work the same way.
    platform::Ease _ease = platform::Ease::Linear;
    platform::AnimationCurve _curve;
    bool _downscale = false;
    bool _downscaleUseCurve = false;
    platform::Ease _downscaleEase = platform::Ease::Linear;
    platform::AnimationCurve _downscaleCurve;
    platform::Vec3 _scale{0.0f};
    platform::Vec3 _endRotation{0.0f};
    float _rotationDuration = 1;
    bool _rotationUseCurve = false;
    platform::Ease _rotationEase = platform::Ease::Linear;
    platform::AnimationCurve _rotationCurve;
    std::string _receiveEffectPlayableId;
    // Stays null when there is no effect to play, and then Awake subscribes nothing.
    std::shared_ptr<PlayableManager::PlayableObjectPool> _receiveEffectPlayablePool;

    platform::Event<TPooledObject*> _onObjectReceiveBegin;
    platform::Event<TPooledObject*> _onObjectReceiveComplete;
};
