#pragma once
// Turns the police car's front wheels toward where the stick points, at a limited steering speed, and
// back to straight ahead when the stick is let go.
#include <vector>

#include "game/movement/CharacterControllerDirection.h"
#include "game/vehicles/CarMovementInput.h"
#include "game/vehicles/IResetable.h"
#include "platform/reflect/TypeRegistry.h"

class WheelRotate : public platform::Behaviour, public IResetable {
public:
    static void Describe(platform::TypeBuilder<WheelRotate>& t);

    void ResetValues() override;
    void RevertValues() override;
    bool IsStopped() const { return _isStopped; }

    void Update() override;

private:
    // Straight ahead along the car.
    platform::Quat CarForwardRotation() const;

    float _maxDegreesDelta = 60;
    platform::Ref<CharacterControllerDirection> _carController;
    platform::Ref<CarMovementInput> _carMovementInput;
    std::vector<platform::Ref<platform::Transform>> frontWheels;
    bool _isStopped = false;
};
