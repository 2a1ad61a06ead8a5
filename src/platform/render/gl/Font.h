#pragma once
// Text for the renderer: the DejaVu faces (regular and bold) baked into glyph atlases with
// stb_truetype, and the layout of markup runs into glyph quads — wrapped at spaces to a box,
// aligned, and shrunk until the text fits, so a label never spills out of its rectangle.
// No GL here: the renderer uploads the atlases, and tests lay text out without a context.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/TextMarkup.h"

namespace platform::gl {

struct Glyph {
    // The quad relative to the pen on the baseline, in baked pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

class FontFace {
public:
    // Bakes codepoints 32..255 at `pixelHeight`. False if the file is missing or unreadable.
    bool Load(const std::filesystem::path& file, float pixelHeight);
    bool Loaded() const { return !_bitmap.empty(); }

    // Codepoints we did not bake draw as '?'.
    const Glyph& Get(uint32_t codepoint) const;
    float BakeSize() const { return _bakeSize; }
    float Ascent() const { return _ascent; }    // above the baseline, baked pixels
    float Descent() const { return _descent; }  // below it, as a positive number
    float LineHeight() const { return _lineHeight; }

    int AtlasWidth() const { return _width; }
    int AtlasHeight() const { return _height; }
    const std::vector<uint8_t>& Atlas() const { return _bitmap; }  // one byte of coverage per pixel

private:
    static constexpr uint32_t kFirst = 32, kCount = 224;
    std::vector<Glyph> _glyphs;
    std::vector<uint8_t> _bitmap;
    int _width = 0, _height = 0;
    float _bakeSize = 0, _ascent = 0, _descent = 0, _lineHeight = 0;
};

struct Fonts {
    FontFace regular, bold;
    // From the system's DejaVu folder (fonts-dejavu-core). False when a face is missing.
    bool Load(float pixelHeight = 64);
    const FontFace& Face(bool isBold) const { return isBold && bold.Loaded() ? bold : regular; }
    static std::filesystem::path Directory();
};

enum class TextAlign { Left, Center, Right };

struct TextBox {
    float width = 0;  // 0: one line per line break, no wrapping, centred on the origin
    float height = 0;
    float fontSize = 36;  // the height of a line's em, in the same units as the box
    TextAlign align = TextAlign::Center;
};

struct PlacedGlyph {
    float x0, y0, x1, y1;  // in box units, y up, from the box's bottom left (or around the origin)
    float u0, v0, u1, v1;
    platform::Color color;
    bool bold;
};

// Lays the runs out in the box; returns the font size it ended up with (smaller than asked when the
// text had to shrink to fit). Glyphs that would still stick out of the box are left out.
float LayoutText(const Fonts& fonts, const std::vector<TextRun>& runs, const TextBox& box,
                 std::vector<PlacedGlyph>& out);

// Puts a rim under laid-out glyphs: eight copies of each, `width` box units around it in `color` (its
// alpha times the glyph's), placed ahead of the glyphs so they are drawn first. Width 0 adds nothing.
void AddOutline(std::vector<PlacedGlyph>& glyphs, float width, const platform::Color& color);

// The next codepoint of UTF-8 text (a malformed byte reads as '?').
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace platform::gl
