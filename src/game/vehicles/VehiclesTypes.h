#pragma once
#include "platform/reflect/TypeRegistry.h"

// Registers the carried prisoners, the officer's row, the jail and their displays that data files
// can name.
void RegisterVehiclesTypes(platform::TypeRegistry& registry);
