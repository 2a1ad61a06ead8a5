#pragma once
#include "platform/reflect/TypeRegistry.h"

namespace platform {
// The engine's own types that data can name: scene object operations, eases and the like.
void RegisterEngineTypes(TypeRegistry& registry);
}
