/*
 * Registers the two step events and the methods that raise them under fixed names, so scenes and
 * clips can reach them.
 */
#include "game/movement/CharacterStepObserver.h"

#include "platform/reflect/TypeRegistry.h"

void CharacterStepObserver::Describe(platform::TypeBuilder<CharacterStepObserver>& t) {
    t.Field("OnLeftStep", &CharacterStepObserver::OnLeftStep)
        .Field("OnRightStep", &CharacterStepObserver::OnRightStep)
        .Operation("LeftStep", &CharacterStepObserver::LeftStep)
        .Operation("RightStep", &CharacterStepObserver::RightStep);
}
