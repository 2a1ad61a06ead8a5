#pragma once
#include "platform/reflect/TypeRegistry.h"

// Resources, the resource system and prices.
void RegisterEconomyTypes(platform::TypeRegistry& registry);
