#pragma once
// Sends a navigation walker to the ground point under a tap: when a second finger is down and the
// first touch has just begun, the ray from the main camera through that touch picks the destination.
#include "game/movement/CharacterControllerDestination.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class GroundClickDestinationProvider : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<GroundClickDestinationProvider>& t);

    void Update() override;

    void SetTarget(CharacterControllerDestination* target) { _target.Reset(target); }

protected:
    platform::Ref<CharacterControllerDestination> _target;
};
