/*
 * Declares the one call that registers the demonstration components by name.
 */
#pragma once
#include "platform/reflect/TypeRegistry.h"

void RegisterDemoTypes(platform::TypeRegistry& registry);
