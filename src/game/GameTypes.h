#pragma once
#include "platform/reflect/TypeRegistry.h"

// Registers every engine and game type that data files can name. Call once before loading data.
void RegisterGameTypes(platform::TypeRegistry& registry);
