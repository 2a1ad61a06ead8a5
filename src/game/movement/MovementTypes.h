#pragma once
#include "platform/reflect/TypeRegistry.h"

// Character controllers, joystick input, followers and path following.
void RegisterMovementTypes(platform::TypeRegistry& registry);
