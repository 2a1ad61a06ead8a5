#include "game/movement/CharacterStepObserver.h"

#include "platform/reflect/TypeRegistry.h"

void CharacterStepObserver::Describe(platform::TypeBuilder<CharacterStepObserver>& t) {
    t.Operation("LeftStep", &CharacterStepObserver::LeftStep)
        .Operation("RightStep", &CharacterStepObserver::RightStep);
}
