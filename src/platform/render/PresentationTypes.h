#pragma once
#include "platform/reflect/TypeRegistry.h"

namespace platform {
// The presentation components and assets that data can name: animators, particles, trails, renderers,
// materials, cameras, world text, audio, paths and the overlay UI.
void RegisterPresentationTypes(TypeRegistry& registry);
}  // namespace platform
