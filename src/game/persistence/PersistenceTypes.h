#pragma once
#include "platform/reflect/TypeRegistry.h"

// The save system, the game database and the start-up components.
void RegisterPersistenceTypes(platform::TypeRegistry& registry);
