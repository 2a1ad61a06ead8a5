#pragma once
// Registers the character animation and player types by the names data files use.
#include "platform/reflect/TypeRegistry.h"

void RegisterPlayerTypes(platform::TypeRegistry& registry);
