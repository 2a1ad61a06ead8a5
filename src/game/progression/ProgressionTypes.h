#pragma once
#include "platform/reflect/TypeRegistry.h"

// Stats, their upgrade ladders and the upgrade menu; experience, levels and what levels unlock.
void RegisterProgressionTypes(platform::TypeRegistry& registry);
