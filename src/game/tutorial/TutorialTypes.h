#pragma once
#include "platform/reflect/TypeRegistry.h"

// The tutorial: its manager, steps, targets and pointers.
void RegisterTutorialTypes(platform::TypeRegistry& registry);
