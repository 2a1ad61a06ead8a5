#pragma once
// Turns the footstep markers of walk animations into events: the walk clips call LeftStep and
// RightStep by name where a foot touches the ground, and footstep sounds or dust subscribe here. It
// sits on the animator's object, where clip events look for their receivers.
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterStepObserver : public platform::Behaviour {
public:
    platform::Event<> OnLeftStep;
    platform::Event<> OnRightStep;

    void LeftStep() { OnLeftStep.Invoke(); }
    void RightStep() { OnRightStep.Invoke(); }

    static void Describe(platform::TypeBuilder<CharacterStepObserver>& t);
};
