#pragma once
// Registers the trigger volumes, progress zones and activators with the type registry.
#include "platform/reflect/TypeRegistry.h"

void RegisterZonesTypes(platform::TypeRegistry& registry);
