#pragma once
// Names that code looks up every frame (animator parameters and states, material properties) are
// turned into numbers once, so a lookup compares integers instead of strings. The same name always
// gives the same number, in every run.
#include <cstdint>
#include <string_view>

namespace platform {

// 32-bit FNV-1a of the name's bytes.
constexpr int NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace platform
