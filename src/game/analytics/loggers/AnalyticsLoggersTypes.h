/*
 * Declares the single call that enters the analytics loggers into a registry.
 */
#pragma once
#include "platform/reflect/TypeRegistry.h"

void RegisterAnalyticsLoggersTypes(platform::TypeRegistry& r);
