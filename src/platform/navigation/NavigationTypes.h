#pragma once
#include "platform/reflect/TypeRegistry.h"

namespace platform {
// The navigation types that data can name: surfaces, modifiers, agents and the navigation settings.
void RegisterNavigationTypes(TypeRegistry& registry);
}  // namespace platform
