#pragma once
// Freezes and releases the car's feel as a group: every IResetable on the same object, in the order
// the object holds them.
#include <vector>

#include "game/vehicles/IResetable.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class CarReseter : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarReseter>& t) {
        t.Operation("ResetCarInput", &CarReseter::ResetCarInput)
            .Operation("RevertCarInput", &CarReseter::RevertCarInput);
    }

    void ResetCarInput();
    void RevertCarInput();
    size_t ResetableCount() const { return _resetables.size(); }

    void Awake() override;

private:
    std::vector<platform::Ref<IResetable>> _resetables;
};
