#pragma once
// One column of objects, slot i at _startingObjectOffset + _objectOffset * i. Any object can be
// taken out (not only the top one); those above it move down, and one that was still flying in
// reports its landing once, at the end of its new movement.
#include <algorithm>

#include "game/foundation/KelvoLogger.h"
#include "game/stacks/AnimatedObjectStack.h"

template <class TObject>
class SingleColumnStack : public AnimatedObjectStack<TObject> {
    using Base = AnimatedObjectStack<TObject>;

public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        t.Field("_startingObjectOffset", &SingleColumnStack::_startingObjectOffset)
            .Field("_objectOffset", &SingleColumnStack::_objectOffset)
            .Field("_animateAdjustment", &SingleColumnStack::_animateAdjustment)
            .Field("_adjustAnimationSettings", &SingleColumnStack::_adjustAnimationSettings);
    }

    void Awake() override {
        Base::Awake();
        this->_onObjectReceiveBegin.Subscribe(this, &SingleColumnStack::AddObjectToReceiveWaitlist);
        this->_onObjectReceiveComplete.Subscribe(this, &SingleColumnStack::RemoveObjectFromReceiveWaitlist);
    }

    platform::Vec3 GetObjectPosition(int index) override {
        return _startingObjectOffset + _objectOffset * static_cast<float>(index);
    }
    platform::Vec3 GetObjectRotation(int) override { return platform::Vec3(0.0f); }

    // The top object, or nothing when empty.
    TObject* GetObject() override {
        if (this->ObjectCount() == 0) return nullptr;
        return GetObject(this->ObjectCount() - 1);
    }

    // Requires 0 <= index < ObjectCount() (from FindFirstIndex / FindLastIndex).
    virtual TObject* GetObject(int index) {
        if (index < 0 || index >= this->ObjectCount()) {
            KelvoLogger::Error("Stack index out of range", &this->GetSceneObject());
            return nullptr;
        }
        TObject* o = this->ObjectAt(index);
        RemoveObjectFromReceiveWaitlist(o);  // its landing will never be reported by this stack
        this->_objectList.erase(this->_objectList.begin() + index);
        this->RaiseGiveObjectEvent(o);
        AdjustObjectPositions(index);
        return o;
    }

    // Everything leaves at once, flying or not, so nothing is waited for any more: a note that comes
    // back to this pile later must not count as still on its way.
    std::vector<TObject*> GetEveryObject() override {
        _objectReceiveWaitlist.clear();
        return Base::GetEveryObject();
    }

    // Objects whose reception has begun and not yet completed.
    bool IsInReceiveWaitlist(const TObject* o) const {
        return std::any_of(_objectReceiveWaitlist.begin(), _objectReceiveWaitlist.end(),
                           [o](const platform::Ref<TObject>& w) { return w.Get() == o; });
    }

    virtual void RemoveObjectFromReceiveWaitlist(TObject* newObject) {
        auto it = std::find_if(_objectReceiveWaitlist.begin(), _objectReceiveWaitlist.end(),
                               [newObject](const platform::Ref<TObject>& w) { return w.Get() == newObject; });
        if (it != _objectReceiveWaitlist.end()) _objectReceiveWaitlist.erase(it);
    }
    virtual void AddObjectToReceiveWaitlist(TObject* newObject) {
        if (!IsInReceiveWaitlist(newObject)) _objectReceiveWaitlist.emplace_back(newObject);
    }

    // Moves every object from startIndex up to its (new) slot.
    virtual void AdjustObjectPositions(int startIndex) {
        for (int i = startIndex; i < this->ObjectCount(); ++i) {
            TObject* o = this->ObjectAt(i);
            if (!o) continue;
            o->CancelAnimation(false);
            const bool waiting = IsInReceiveWaitlist(o);
            if (_animateAdjustment) {
                platform::Sequence glide = _adjustAnimationSettings.CreateLocalMoveSequence(
                    o->Transform(), GetObjectPosition(i), GetObjectRotation(i));
                o->BeginAnimation(glide, waiting ? this->LandingAction(o) : AnimationAction{});
            } else {
                platform::Transform& t = o->Transform();
                t.SetLocalPosition(GetObjectPosition(i));
                t.SetLocalEulerAngles(GetObjectRotation(i));
                if (waiting) this->RaiseObjectReceiveCompleteEvent(o);
            }
        }
    }

protected:
    platform::Vec3 _startingObjectOffset{0.0f};
    platform::Vec3 _objectOffset{0.0f, 0.25f, 0.0f};
    bool _animateAdjustment = false;
    ObjectTravelAnimationSettings _adjustAnimationSettings;
    std::vector<platform::Ref<TObject>> _objectReceiveWaitlist;
};
