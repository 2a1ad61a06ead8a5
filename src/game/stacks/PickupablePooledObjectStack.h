#pragma once
// The pile side of the picker hand-over: while a picker stands in the pile's trigger volume the pile
// hands it everything it holds, and (with _autoPickOnStay) every object that lands on it meanwhile.
// One picker at a time: a second one entering is ignored, and is served only when it enters again
// after the first has left.
#include <vector>

#include "game/stacks/AnimatedObjectStack.h"
#include "game/stacks/PooledObjectPicker.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/reflect/TypeRegistry.h"

template <class TPooledObject>
class PickupablePooledObjectStack : public platform::Behaviour {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        using P = PickupablePooledObjectStack;
        t.Field("_autoPickOnStay", &P::_autoPickOnStay)
            .Field("_stack", &P::_stack)
            .Field("_trigger", &P::_trigger);
    }

    void OnEnable() override {
        if (SimpleTrigger* trigger = _trigger.Get()) {
            trigger->OnEnter().Subscribe(this, &PickupablePooledObjectStack::OnEnter);
            trigger->OnExit().Subscribe(this, &PickupablePooledObjectStack::OnExit);
        }
        if (_autoPickOnStay)
            if (auto* stack = _stack.Get())
                stack->OnObjectReceiveComplete().Subscribe(
                    this, &PickupablePooledObjectStack::HandleStackObjectReceiveComplete);
    }

    void OnDisable() override {
        if (SimpleTrigger* trigger = _trigger.Get()) {
            trigger->OnEnter().Unsubscribe(this, &PickupablePooledObjectStack::OnEnter);
            trigger->OnExit().Unsubscribe(this, &PickupablePooledObjectStack::OnExit);
        }
        if (_autoPickOnStay)
            if (auto* stack = _stack.Get())
                stack->OnObjectReceiveComplete().Unsubscribe(
                    this, &PickupablePooledObjectStack::HandleStackObjectReceiveComplete);
    }

    AnimatedObjectStack<TPooledObject>* Stack() const { return _stack.Get(); }
    SimpleTrigger* Trigger() const { return _trigger.Get(); }

    virtual void GiveEveryObjectFromStack() {
        PooledObjectPicker<TPooledObject>* picker = _picker.Get();
        AnimatedObjectStack<TPooledObject>* stack = _stack.Get();
        if (picker && stack) picker->Pickup(stack->GetEveryObject());
    }

    virtual void OnExit(platform::SceneObject* exitedObject) {
        if (!exitedObject || !_picker) return;
        if (exitedObject->GetComponent<PooledObjectPicker<TPooledObject>>() == _picker.Get()) _picker.Reset();
    }

    virtual void OnEnter(platform::SceneObject* enteredObject) {
        if (_picker || !enteredObject) return;
        _picker.Reset(enteredObject->GetComponent<PooledObjectPicker<TPooledObject>>());
        if (_picker) GiveEveryObjectFromStack();
    }

    // A note that lands on the pile while the player stands on it is collected at once.
    void HandleStackObjectReceiveComplete(TPooledObject*) {
        if (_picker) GiveEveryObjectFromStack();
    }

    PooledObjectPicker<TPooledObject>* Picker() const { return _picker.Get(); }

    void Configure(AnimatedObjectStack<TPooledObject>* stack, SimpleTrigger* trigger, bool autoPickOnStay) {
        _stack.Reset(stack);
        _trigger.Reset(trigger);
        _autoPickOnStay = autoPickOnStay;
    }

protected:
    bool _autoPickOnStay = false;
    platform::Ref<AnimatedObjectStack<TPooledObject>> _stack;
    platform::Ref<SimpleTrigger> _trigger;
    platform::Ref<PooledObjectPicker<TPooledObject>> _picker;
};
