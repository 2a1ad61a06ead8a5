#pragma once
// Rolls the police car's wheels with its speed: each frame every wheel turns about its own axle (local
// X) by the speed times the roll factor, in degrees (per frame, not per second).
#include <vector>

#include "game/movement/CharacterControllerDirection.h"
#include "game/vehicles/IResetable.h"
#include "platform/reflect/TypeRegistry.h"

class WheelSpin : public platform::Behaviour, public IResetable {
public:
    static void Describe(platform::TypeBuilder<WheelSpin>& t);

    void ResetValues() override { _isStopped = true; }
    void RevertValues() override { _isStopped = false; }
    bool IsStopped() const { return _isStopped; }

    void Update() override;

private:
    std::vector<platform::Ref<platform::Transform>> allWheels;
    platform::Ref<CharacterControllerDirection> carController;
    float torqueRotation = 1;
    bool _isStopped = false;
};
