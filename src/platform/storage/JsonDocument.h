#pragma once
// Reading JSON documents that come from outside the program (the save file, a player's edited
// preferences) defensively: nesting depth is bounded, so a hostile file cannot overflow the stack
// when the document is later walked, printed or copied; and objects are built in time linear in their
// size even though an ordered document keeps its members in a list (the library's own parser looks
// every new key up in that list, which is quadratic for an object of many members).
//
// Duplicate keys keep the place of their first occurrence and the value of their last, as the
// library's parser does.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

struct JsonReadLimits {
    // Arrays and objects inside each other; the outermost value is depth 1.
    std::size_t maxDepth = 200;
};

// The document, or nullopt with a one-line reason in `error` (syntax, a number out of range, too deep).
std::optional<nlohmann::ordered_json> ParseJsonDocument(std::string_view text, std::string* error = nullptr,
                                                        const JsonReadLimits& limits = {});

}  // namespace platform
