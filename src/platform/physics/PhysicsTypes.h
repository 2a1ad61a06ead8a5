#pragma once
#include "platform/reflect/TypeRegistry.h"

namespace platform {
// The physics components, records and settings asset that data can name.
void RegisterPhysicsTypes(TypeRegistry& registry);
}  // namespace platform
