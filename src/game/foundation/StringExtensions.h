#pragma once
#include <string>
#include <string_view>

struct StringExtensions {
    // "PickUpTable" -> "pick_up_table", "Table_1" -> "table_1", "Pick Up" -> "pick_up": capitals are
    // lowered and get a "_" in front (not at the start, nor right after a "_"), spaces are dropped.
    // Only ASCII letters change case; the names this is used for are ASCII.
    static std::string ToSnakeCase(std::string_view value);
};
