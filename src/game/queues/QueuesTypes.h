#pragma once
#include "platform/reflect/TypeRegistry.h"

// The queue actors' bases. The queues themselves are generic: each closed queue registers itself.
void RegisterQueuesTypes(platform::TypeRegistry& registry);
