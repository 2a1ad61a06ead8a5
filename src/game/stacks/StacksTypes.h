#pragma once
#include "platform/reflect/TypeRegistry.h"

// Registers the pools, stacks, carried objects and their recipes that data files can name.
void RegisterStacksTypes(platform::TypeRegistry& registry);
