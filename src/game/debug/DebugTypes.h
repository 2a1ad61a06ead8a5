/*
 * Declares the single call that enters the debug types into a registry.
 */
#pragma once
#include "platform/reflect/TypeRegistry.h"

void RegisterDebugTypes(platform::TypeRegistry& registry);
