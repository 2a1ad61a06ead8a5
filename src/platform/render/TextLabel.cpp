/*
 * Holds a world label's text and style and splits the text into drawable runs on demand. Setters
 * only store values; Runs and PlainText call Refresh, which parses again if its inputs differ from
 * those of the last parse.
 */
#include "platform/render/TextLabel.h"

#include <cmath>

#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// Wider rims fill the insides of letters and the text stops reading.
constexpr float kMaxOutline = 0.25f;
}  // namespace

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
    t.Field("text", &TextLabel::_text)
        .Field("color", &TextLabel::_color)
        .Field("alpha", &TextLabel::_alpha)
        .Field("fontSize", &TextLabel::_fontSize)
        .Field("richText", &TextLabel::_richText)
        .Field("outlineColor", &TextLabel::_outlineColor)
        .Field("outlineWidth", &TextLabel::_outlineWidth, FieldRange{0, kMaxOutline})
        .Operation("SetText", &TextLabel::SetText)
        .Operation("SetAlpha", &TextLabel::SetAlpha);
}

void TextLabel::SetOutlineWidth(float width) {
    // NaN is caught first because comparisons cannot clamp it; 0.4 becomes 0.25.
    _outlineWidth = std::isnan(width) ? 0.f : Clamp(width, 0.0f, kMaxOutline);
}

void TextLabel::SetAlpha(float alpha) {
    _alpha = std::isnan(alpha) ? 0.f : Clamp01(alpha);
}

// Alpha is not among the inputs compared, so a fade costs no parsing.
void TextLabel::Refresh() const {
    // Compared rather than flagged, because loading and copying write the fields directly.
    if (_parsed && _parsedText == _text && _parsedColor == _color && _parsedRich == _richText) return;
    if (_richText) {
        ParseMarkup(_text, _color, _runs, _plain);
    } else {
        _runs.clear();
        // Empty text gives no runs at all, rather than one empty run.
        if (!_text.empty()) _runs.push_back({_text, _color, false});
        _plain = _text;
    }
    _parsedText = _text;
    _parsedColor = _color;
    _parsedRich = _richText;
    _parsed = true;
}

const std::vector<TextRun>& TextLabel::Runs() const {
    Refresh();
    return _runs;
}

const std::string& TextLabel::PlainText() const {
    Refresh();
    return _plain;
}

}  // namespace platform
