#pragma once
// A text label in the world (floating "+5" above the officer, prices on pads). The text may carry
// inline colour and bold markup (see TextMarkup.h); Runs() gives the renderer the pieces to draw.
//
// Alpha is separate from the colour: a fade changes Alpha() and setting a colour afterwards does not
// bring the label back to full opacity. A run is drawn with its colour's alpha times Alpha().
//
// An outline keeps a label readable over whatever lies behind it (white prices on yellow pads, pale
// "+5"s over the floor): a rim of outlineColor, outlineWidth of the font size wide, drawn under the
// glyphs. Width 0 (the default) draws none.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/TextMarkup.h"

namespace platform {

template <class T>
class TypeBuilder;

class TextLabel : public Behaviour {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    const platform::Color& GetColor() const { return _color; }
    void SetColor(const platform::Color& color) { _color = color; }
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);  // clamped to [0,1]
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size < 0 ? 0 : size; }
    const platform::Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const platform::Color& color) { _outlineColor = color; }
    // A fraction of the font size, at most a quarter of it.
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float width);
    // Off: tags are shown as they are written.
    bool RichText() const { return _richText; }
    void SetRichText(bool on) { _richText = on; }

    // The text in runs of one colour and weight, and without its tags. Parsed again only after the
    // text, colour or markup switch changed.
    const std::vector<TextRun>& Runs() const;
    const std::string& PlainText() const;

    static void Describe(TypeBuilder<TextLabel>& t);

private:
    void Refresh() const;

    std::string _text;
    platform::Color _color;
    float _alpha = 1;
    float _fontSize = 36;
    bool _richText = true;
    platform::Color _outlineColor{0.1f, 0.12f, 0.2f, 1};
    float _outlineWidth = 0;

    mutable std::vector<TextRun> _runs;
    mutable std::string _plain;
    mutable std::string _parsedText;
    mutable platform::Color _parsedColor;
    mutable bool _parsedRich = true;
    mutable bool _parsed = false;
};

}  // namespace platform
