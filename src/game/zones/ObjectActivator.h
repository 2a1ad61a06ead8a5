#pragma once
// Switches a list of scene objects on or off, at once or after a delay of game time. Scene events
// call it (an unlock's OnUnlocked_Runtime shows the bought table a moment later).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

class ObjectActivator : public platform::Behaviour {
public:
    // The wait is owned by the activator: if its object is switched off first, nothing happens.
    void ActivateDelayed();
    void DeactivateDelayed();
    void ActivateObjects() { SetObjectsActive(true); }
    void DeactivateObjects() { SetObjectsActive(false); }
    // In list order.
    void SetObjectsActive(bool active);

    void Configure(float delay, std::vector<platform::SceneObject*> objects) {
        _delay = delay;
        _objects.clear();
        for (auto* o : objects) _objects.emplace_back(o);
    }

    static void Describe(platform::TypeBuilder<ObjectActivator>& t) {
        t.Field("_delay", &ObjectActivator::_delay)
            .Field("_objects", &ObjectActivator::_objects)
            .Operation("ActivateDelayed", &ObjectActivator::ActivateDelayed)
            .Operation("DeactivateDelayed", &ObjectActivator::DeactivateDelayed)
            .Operation("ActivateObjects", &ObjectActivator::ActivateObjects)
            .Operation("DeactivateObjects", &ObjectActivator::DeactivateObjects)
            .Operation("SetObjectsActive", &ObjectActivator::SetObjectsActive);
    }

private:
    float _delay = 0;
    std::vector<platform::Ref<platform::SceneObject>> _objects;
};
