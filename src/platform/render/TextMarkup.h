#pragma once
// Inline markup in label texts: "<color=#FF4040>-5</color> <b>LEVEL UP</b>". Colours take "#RRGGBB"
// or "#RRGGBBAA" (quotes allowed) or a few plain names; tags nest; tag names ignore case. Anything
// that is not a well-formed tag we know — a stray "<", an unknown tag, a closing tag with nothing
// open — is kept as text, so a typo shows up on screen instead of swallowing words.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct TextRun {
    std::string text;
    platform::Color color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one colour and weight (neighbours that look the same are merged; empty
// runs are left out). `base` is the colour outside any colour tag. `plain` receives the text without
// tags.
void ParseMarkup(std::string_view text, const platform::Color& base, std::vector<TextRun>& runs,
                 std::string& plain);

}  // namespace platform
