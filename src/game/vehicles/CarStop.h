#pragma once
// A parking place at the station. When the police car rolls into the stop's trigger zone the car
// remembers it; getting out there glides the car into the stop's pose and lands the driver on the
// jump-out point.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Car;

class CarStop : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarStop>& t);

    // Where the driver lands when getting out.
    platform::Transform* JumpOutPosition() const { return _jumpOutPosition.Get(); }
    platform::Transform* AlignPosition() const { return _alignPosition.Get(); }

    // Moves and turns the car into the stop's pose over a short glide.
    void Align(Car* car);

    static constexpr float kAlignSeconds = 0.4f;

private:
    platform::Ref<platform::Transform> _alignPosition;
    platform::Ref<platform::Transform> _jumpOutPosition;
};
