#pragma once
// A purchase pad: a valued-object collector bound to its pad volume and to the purchase's effects.
// While a valued object source (the officer) stands in the volume, it is paid from; leaving pauses
// the payment, coming back resumes it with a fresh delay and a fresh curve.
//
// CollectCompleteEvent is the purchase happening during play; LoadedCollectedEvent restores a
// purchase that was completed (and reported) before the game was last saved.
#include "game/economy/Resource.h"
#include "game/payments/PadPurchases.h"
#include "game/payments/ValuedPooledObjectCollector.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/events/SceneEvent.h"

template <class T>
class ResourceCollectorBase : public ValuedPooledObjectCollector<T> {
    using Base = ValuedPooledObjectCollector<T>;

public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        t.Field("_resource", &ResourceCollectorBase::_resource, platform::Required)
            .Field("_trigger", &ResourceCollectorBase::_trigger)
            .Field("CollectCompleteEvent", &ResourceCollectorBase::CollectCompleteEvent)
            .Field("LoadedCollectedEvent", &ResourceCollectorBase::LoadedCollectedEvent);
    }

    platform::SceneEvent<> CollectCompleteEvent;
    platform::SceneEvent<> LoadedCollectedEvent;

    // Once: the purchase's effect follows the completion. (The save handler may call this before the
    // creation hook, when it restores the progress at load.)
    virtual void Initialize() {
        if (_initialized) return;
        this->_onCollectCompleted.Subscribe(this, &ResourceCollectorBase::RaiseCollectCompleteEvent);
        _initialized = true;
    }

    void Start() override {
        Initialize();
        Base::Start();
    }

    void Initialize(int value, bool hasInvokedCollectCompletedEvent) override {
        Initialize();
        Base::Initialize(value, hasInvokedCollectCompletedEvent);
        if (this->IsCollected() && hasInvokedCollectCompletedEvent) LoadedCollectedEvent.Invoke();
    }

    void OnEnable() override {
        Base::OnEnable();
        if (SimpleTrigger* trigger = _trigger.Get()) {
            trigger->OnEnter().Subscribe(this, &ResourceCollectorBase::OnEnterTrigger);
            trigger->OnExit().Subscribe(this, &ResourceCollectorBase::OnExitTrigger);
        }
    }
    void OnDisable() override {
        if (SimpleTrigger* trigger = _trigger.Get()) {
            trigger->OnEnter().Unsubscribe(this, &ResourceCollectorBase::OnEnterTrigger);
            trigger->OnExit().Unsubscribe(this, &ResourceCollectorBase::OnExitTrigger);
        }
        Base::OnDisable();
    }

    // Objects without a source of this object type are ignored.
    void OnEnterTrigger(platform::SceneObject* obj) {
        if (!obj) return;
        if (auto* source = obj->GetComponent<IValuedObjectSource<T>>()) this->BeginCollecting(source);
    }
    void OnExitTrigger(platform::SceneObject* obj) {
        if (!obj) return;
        if (auto* source = obj->GetComponent<IValuedObjectSource<T>>()) this->EndCollecting(source);
    }

    Resource* GetResource() const { return _resource.Get(); }
    SimpleTrigger* Trigger() const { return _trigger.Get(); }
    void Configure(SimpleTrigger* trigger, Resource* resource) {
        _trigger.Reset(trigger);
        _resource.Reset(resource);
    }

protected:
    void RaiseCollectCompleteEvent() {
        RecordPadPurchase(*this, CollectCompleteEvent);
        CollectCompleteEvent.Invoke();
    }

    platform::Ref<Resource> _resource;
    platform::Ref<SimpleTrigger> _trigger;
    bool _initialized = false;
};
