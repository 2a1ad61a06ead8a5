#pragma once
// Keeps its scene object (with its children) alive across scene loads: the save system and the
// services are created in the start scene and must outlive its replacement by the gameplay scene.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class DontDestroyOnLoad : public platform::Behaviour {
public:
    void Awake() override;

    static void Describe(platform::TypeBuilder<DontDestroyOnLoad>&) {}
};
