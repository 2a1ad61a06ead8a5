#pragma once
#include "platform/reflect/TypeRegistry.h"

// Registers the components, assets, records and enumerations of the foundation under their data names.
void RegisterFoundationTypes(platform::TypeRegistry& registry);
