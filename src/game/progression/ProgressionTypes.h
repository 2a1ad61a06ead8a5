#pragma once
#include "platform/reflect/TypeRegistry.h"

// Stats, their upgrade ladders and the upgrade menu.
void RegisterProgressionTypes(platform::TypeRegistry& registry);
