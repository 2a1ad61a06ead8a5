#include "game/foundation/StringExtensions.h"

std::string StringExtensions::ToSnakeCase(std::string_view value) {
    std::string result;
    result.reserve(value.size() + value.size() / 2);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= 'A' && c <= 'Z') {
            // The character before in the input decides, not the output: a dropped space still
            // counts as "not an underscore", which is what joins two words with one "_".
            if (i > 0 && value[i - 1] != '_') result += '_';
            result += static_cast<char>(c - 'A' + 'a');
        } else if (c != ' ') {
            result += c;
        }
    }
    return result;
}
