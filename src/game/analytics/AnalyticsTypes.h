#pragma once
#include "platform/reflect/TypeRegistry.h"

// The analytics types that data files name.
void RegisterAnalyticsTypes(platform::TypeRegistry& registry);
