#pragma once
// Layer masks: one bit per layer (0-31). Layer names come from the running physics world (its
// settings); without a world only the built-in names are known.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    uint32_t value = 0;

    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr int kIgnoreRaycastLayer = 2;
    // What queries look at unless told otherwise: every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    static constexpr bool Includes(uint32_t mask, int layer) { return (mask >> (layer & 31)) & 1u; }
    // The layer of that name, or -1. A number ("8") names that layer.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... N>
    static uint32_t GetMask(N... names) {
        return GetMask({std::string_view(names)...});
    }
};

}  // namespace platform
