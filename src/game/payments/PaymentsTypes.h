#pragma once
// Money moving between holders: the valued sources and collectors (purchase pads), closed over the
// money note. They sit above the stacks, whose travelling objects they pay with.
#include "platform/reflect/TypeRegistry.h"

void RegisterPaymentsTypes(platform::TypeRegistry& registry);
