#pragma once
// A component that chooses when it subscribes to the events it listens to. Subclasses say what to
// subscribe; the base decides when:
//
//   method          subscribe at   unsubscribe at
//   AwakeDestroy    creation       destruction
//   StartDestroy    start          destruction
//   EnableDisable   every enable   every disable
//
// StartDestroy lets a listener wait until every source has finished its own creation, so nothing
// raised while a scene is still being set up reaches it.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class BaseEventListener : public platform::Behaviour {
public:
    enum class EventSubscribeMethod { AwakeDestroy = 0, StartDestroy = 1, EnableDisable = 2 };

    virtual void SubscribeToEvents() = 0;
    virtual void UnsubscribeToEvents() = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    EventSubscribeMethod SubscribeMethod() const { return _subscribeMethod; }

    static void Describe(platform::TypeBuilder<BaseEventListener>& t) {
        t.Field("_subscribeMethod", &BaseEventListener::_subscribeMethod);
    }

protected:
    EventSubscribeMethod _subscribeMethod = EventSubscribeMethod::EnableDisable;
};
