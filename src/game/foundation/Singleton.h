#pragma once
// One registered instance per concrete class, reached through a static instance. A second instance
// removes its own scene object (at the end of the frame, as every destroy does); an instance whose
// object was destroyed counts as absent, so after a scene change the first new instance registers.
#include "game/foundation/ExecutionOrder.h"
#include "platform/core/Engine.h"

template <class T>
class Singleton : public platform::Behaviour {
public:
    int StartupPriority() const override { return ExecutionOrder::Singleton; }

    // Subclasses run this first in their own Awake, then their own set-up.
    void Awake() override {
        if (T* live = _instance.Get(); live && live != this) {
            platform::Engine::Destroy(GetSceneObject());
            return;
        }
        _instance.Reset(static_cast<T*>(this));
    }

    // True for the registered instance (a duplicate's Awake continues after the base step, and can
    // use this to keep whatever it would register elsewhere from outliving it).
    bool IsRegisteredInstance() const { return _instance.Get() == this; }

protected:
    static T* InstanceOrNull() { return _instance.Get(); }
    static inline platform::Ref<T> _instance;
};
