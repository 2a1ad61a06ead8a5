#pragma once
#include "platform/reflect/TypeRegistry.h"

// The playables, the audio manager, the shared and transform animations and the camera pieces that
// data files name.
void RegisterGamePresentationTypes(platform::TypeRegistry& registry);
