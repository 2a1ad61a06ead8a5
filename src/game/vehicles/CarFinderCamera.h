#pragma once
// A virtual camera that shows where an enemy car is: FindCar points it at a random live one (the
// scene calls it, e.g. from a button or a tutorial step).
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"

class CarFinderCamera : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarFinderCamera>& t) {
        t.Field("_camera", &CarFinderCamera::_camera).Operation("FindCar", &CarFinderCamera::FindCar);
    }

    // Follows and looks at a random enemy car; with none alive the camera keeps its targets.
    void FindCar();

private:
    platform::Ref<platform::VirtualCamera> _camera;
};
