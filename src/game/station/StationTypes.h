#pragma once
// Registers the station's types (shields' carriers, tables, policemen, the assistants and their registry).
#include "platform/reflect/TypeRegistry.h"

void RegisterStationTypes(platform::TypeRegistry& registry);
