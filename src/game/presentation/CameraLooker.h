#pragma once
// Keeps a node (a floating label, a pop-up) turned towards the main camera.
#include "platform/reflect/TypeRegistry.h"

class CameraLooker : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CameraLooker>&) {}
    void Update() override;
};
