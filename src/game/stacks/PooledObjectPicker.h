#pragma once
// The collecting end of object transfer, carried by a character: a pile hands it all its objects at
// once, and they jump one after another to a point on the character, each going back to its pool as
// it arrives. Several hand-overs may be under way at once; each has its own routine.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/stacks/AnimatedPooledObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"

template <class TPooledObject>
class PooledObjectPicker : public platform::Behaviour {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        using P = PooledObjectPicker;
        t.Field("_animate", &P::_animate)
            .Field("_pickupPlace", &P::_pickupPlace)
            .Field("_pickupDurationMax", &P::_pickupDurationMax)
            .Field("_pickupDurationMin", &P::_pickupDurationMin)
            .Field("_pickupDurationReduction", &P::_pickupDurationReduction)
            .Field("_pickupInterval", &P::_pickupInterval)
            .Field("_jumpPower", &P::_jumpPower)
            .Field("_jumpCount", &P::_jumpCount)
            .Field("_jumpEase", &P::_jumpEase)
            .Field("ObjectsPickedEvent", &P::ObjectsPickedEvent);
    }

    // Once per hand-over, with all its objects.
    platform::Event<const std::vector<TPooledObject*>&> OnObjectsPicked;
    platform::SceneEvent<> ObjectsPickedEvent;

    // Takes over every object of the list; they must already have left their stack.
    virtual void Pickup(std::vector<TPooledObject*> objects) {
        OnObjectsPicked.Invoke(objects);
        ObjectsPickedEvent.Invoke();
        if (_animate && _pickupInterval > 0) {
            this->StartRoutine(PickupRoutine(std::move(objects)));
        } else {
            PickupInstant(objects);
        }
    }

    void PickupInstant(const std::vector<TPooledObject*>& objects) {
        for (TPooledObject* o : objects)
            if (o) o->ReturnToPool();
    }

    // For code that builds pickers; data sets the fields.
    void SetPickupPlace(platform::Transform* place) { _pickupPlace.Reset(place); }
    void SetAnimate(bool animate) { _animate = animate; }
    void SetPickupInterval(float interval) { _pickupInterval = interval; }

    // The duration of the latest jump started (for tools and tests).
    float LastPickupDuration() const { return _lastPickupDuration; }

protected:
    // Objects leave from the end of the list (the top of the former pile) at one per interval on
    // average, whatever the frame rate: the time left over is carried to the next step, so several
    // may leave in one long frame. The first one leaves one interval after the hand-over.
    platform::Routine PickupRoutine(std::vector<TPooledObject*> objects) {
        float duration = _pickupDurationMax;
        double last = platform::Time::GameTimeDouble();
        double carry = 0;
        int i = static_cast<int>(objects.size()) - 1;
        if (i < 0) co_return;
        for (;;) {
            const double now = platform::Time::GameTimeDouble();
            carry += now - last;
            last = now;
            // A little slack, so a wait that ends a rounding error short of the interval still counts.
            int n = static_cast<int>(std::floor(carry / _pickupInterval + 1e-4));
            carry = std::max(0.0, carry - n * static_cast<double>(_pickupInterval));
            while (n > 0 && i >= 0) {
                if (TPooledObject* o = objects[static_cast<size_t>(i)]) {
                    o->CancelAnimation(false);
                    o->Transform().SetParent(&this->GetTransform(), true);
                    duration = std::max(_pickupDurationMin, duration - _pickupDurationReduction);
                    _lastPickupDuration = duration;
                    const platform::Vec3 target =
                        _pickupPlace ? _pickupPlace->LocalPosition() : platform::Vec3(0.0f);
                    platform::Tween flight =
                        platform::DOLocalJump(o->Transform(), target, _jumpPower, _jumpCount, duration);
                    flight.SetEase(_jumpEase);
                    o->BeginAnimation(flight, [o] { o->ReturnToPool(); });
                }
                --i;
                --n;
            }
            co_await platform::WaitSeconds{_pickupInterval};
            if (i < 0) co_return;
        }
    }

    bool _animate = true;
    platform::Ref<platform::Transform> _pickupPlace;
    float _pickupDurationMax = 0.25f;
    float _pickupDurationMin = 0.05f;
    float _pickupDurationReduction = 0.005f;
    float _pickupInterval = 0.05f;
    float _jumpPower = 2;
    int _jumpCount = 1;
    platform::Ease _jumpEase = platform::Ease::Linear;
    float _lastPickupDuration = 0;
};
