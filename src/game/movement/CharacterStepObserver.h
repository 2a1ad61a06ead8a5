#pragma once
// Turns the footstep markers of walk animations into events: the walk clips call LeftStep and
// RightStep by name where a foot touches the ground, and footstep sounds or dust subscribe here: in
// the scene (a footstep sound wired to both events) or from code. It sits on the animator's object,
// where clip events look for their receivers.
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterStepObserver : public platform::Behaviour {
public:
    platform::SceneEvent<> OnLeftStep;
    platform::SceneEvent<> OnRightStep;

    void LeftStep() { OnLeftStep.Invoke(); }
    void RightStep() { OnRightStep.Invoke(); }

    static void Describe(platform::TypeBuilder<CharacterStepObserver>& t);
};
