/*
 * Bakes font files into glyph tables and turns styled runs into positioned quads. Layout decodes
 * the runs into one flat list of characters, breaks that into lines, repeats the breaking at
 * smaller sizes until the block fits, and then walks each line with a pen to place the quads. All
 * measurements come from the baked glyphs, multiplied by the wanted size over the bake size, so
 * the fonts must be loaded first. The outline step works afterwards on the finished quads and
 * needs no font.
 */
#include "platform/render/gl/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace platform::gl {

bool FontFace::Load(const std::filesystem::path& file, float pixelHeight) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty check comes first because stb reads the header through a bare pointer, with no
    // length to stop it.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;

    _width = 1024;
    _height = 1024;
    std::vector<uint8_t> bitmap(static_cast<size_t>(_width) * _height);
    std::vector<stbtt_bakedchar> baked(kCount);
    if (stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, bitmap.data(), _width, _height, kFirst, kCount,
                             baked.data()) == 0)
        return false;

    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    _bakeSize = pixelHeight;
    _ascent = ascent * scale;
    _descent = -descent * scale;
    // stb gives descent as a negative number, so subtracting it adds the part below the baseline:
    // 900, -200 and a gap of 50 make 1150 font units before scaling.
    _lineHeight = (ascent - descent + lineGap) * scale;

    _glyphs.resize(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = _glyphs[i];
        g.x0 = b.xoff;
        g.x1 = b.xoff + (b.x1 - b.x0);
        // stb's offsets run down from the baseline; ours run up.
        g.y1 = -b.yoff;
        // With yoff -40 and a bitmap 50 rows high, y1 is 40 and y0 is -10: the glyph hangs ten
        // pixels below the baseline.
        g.y0 = -b.yoff - (b.y1 - b.y0);
        g.u0 = b.x0 / static_cast<float>(_width);
        g.u1 = b.x1 / static_cast<float>(_width);
        g.v0 = b.y1 / static_cast<float>(_height);  // the bottom of the glyph
        g.v1 = b.y0 / static_cast<float>(_height);
        g.advance = b.xadvance;
    }
    // Loaded() tests this bitmap, so it is stored last, once the metrics and glyphs are in place.
    _bitmap = std::move(bitmap);
    return true;
}

const Glyph& FontFace::Get(uint32_t codepoint) const {
    // '?' lies inside the baked range, so on a loaded face the index below is within the table.
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return _glyphs[codepoint - kFirst];
}

std::filesystem::path Fonts::Directory() {
    return "/usr/share/fonts/truetype/dejavu";
}

bool Fonts::Load(float pixelHeight) {
    const bool a = regular.Load(Directory() / "DejaVuSans.ttf", pixelHeight);
    // Loaded even if the regular face failed. With only the bold one missing, Face() falls back to
    // regular.
    const bool b = bold.Load(Directory() / "DejaVuSans-Bold.ttf", pixelHeight);
    return a && b;
}

// Needs i < text.size(). Each path moves i on by at least one byte, so loops over a text end. A
// malformed sequence gives up one byte only, and reading resumes at the next.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // The leading bits tell how many continuation bytes follow; -1 marks a byte that cannot start
    // a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return '?';
    }
    // The mask keeps the lead byte's payload: five bits for one extra byte, four for two, three
    // for three. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 233, "é".
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

namespace {

struct Char {
    uint32_t cp;
    // Points into the caller's runs, so it is good only during the LayoutText call that filled it.
    const platform::Color* color;
    bool bold;
};

struct Line {
    // The end is excluded. A space or line break where the text was split belongs to neither line.
    size_t begin, end;  // into the chars
    float width;
};

float Advance(const Fonts& fonts, const Char& c, float scale) {
    return fonts.Face(c.bold).Get(c.cp).advance * scale;
}

// Breaks the text into lines no wider than maxWidth (0: no limit), at spaces where it can.
void BreakLines(const Fonts& fonts, const std::vector<Char>& chars, float scale, float maxWidth,
                std::vector<Line>& lines) {
    lines.clear();
    size_t begin = 0;
    // The <= lets a text that ends in a line break produce an empty last line, which counts
    // towards the height.
    while (begin <= chars.size()) {
        float width = 0;
        size_t i = begin;
        size_t lastSpace = SIZE_MAX;
        bool broke = false;
        for (; i < chars.size(); ++i) {
            if (chars[i].cp == '\n') break;
            const float adv = Advance(fonts, chars[i], scale);
            // i > begin gives every line at least one character, even one wider than the limit;
            // otherwise begin would never advance.
            if (maxWidth > 0 && width + adv > maxWidth && i > begin) {
                if (chars[i].cp == ' ') {
                    lines.push_back({begin, i, width});
                    begin = i + 1;
                } else if (lastSpace != SIZE_MAX) {
                    float w = 0;
                    // width already includes the space and the start of the next word, so the kept
                    // part is measured again. With advances of 1 and a limit of 5, "ab cdef"
                    // overflows at e; the line becomes "ab", 2 wide, and the next starts at c.
                    for (size_t k = begin; k < lastSpace; ++k) w += Advance(fonts, chars[k], scale);
                    lines.push_back({begin, lastSpace, w});
                    begin = lastSpace + 1;
                } else {
                    // A word with no space before it on the line is cut here, and this character
                    // opens the next line.
                    lines.push_back({begin, i, width});
                    begin = i;
                }
                broke = true;
                break;
            }
            if (chars[i].cp == ' ') lastSpace = i;
            width += adv;
        }
        if (broke) continue;
        lines.push_back({begin, i, width});
        if (i >= chars.size()) break;
        begin = i + 1;  // past the line break
    }
}

}  // namespace

float LayoutText(const Fonts& fonts, const std::vector<TextRun>& runs, const TextBox& box,
                 std::vector<PlacedGlyph>& out) {
    out.clear();
    if (!fonts.regular.Loaded() || box.fontSize <= 0) return box.fontSize;
    // Kept between calls for their capacity: labels are laid out every frame.
    thread_local std::vector<Char> chars;
    thread_local std::vector<Line> lines;
    chars.clear();
    for (const TextRun& run : runs)
        for (size_t i = 0; i < run.text.size();)
            chars.push_back({NextCodepoint(run.text, i), &run.color, run.bold});
    if (chars.empty()) return box.fontSize;

    const FontFace& face = fonts.regular;
    const bool boxed = box.width > 0;
    float size = box.fontSize;
    // Lines are broken anew at each size, as smaller text fits more words on a line. After twelve
    // cuts of 12% the size, about 0.22 of the one asked for, is taken as it is. The exit comes
    // after BreakLines, so lines always match size.
    for (int attempt = 0;; ++attempt) {
        const float scale = size / face.BakeSize();
        BreakLines(fonts, chars, scale, boxed ? box.width : 0, lines);
        if (!boxed || attempt >= 12) break;
        float widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        const float height = lines.size() * face.LineHeight() * scale;
        if (widest <= box.width + 0.01f && height <= box.height + 0.01f) break;
        size *= 0.88f;
    }

    const float scale = size / face.BakeSize();
    const float lineHeight = face.LineHeight() * scale;
    const float total = lines.size() * lineHeight;
    // The block is centred vertically: in the box, or on the origin.
    const float top = boxed ? box.height * 0.5f + total * 0.5f : total * 0.5f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // The space left over beyond ascent and descent is split above and below. With a line
        // height of 40, ascent 30 and descent 8, the baseline sits 31 below the line's top.
        const float baseline = top - li * lineHeight - face.Ascent() * scale -
                               (lineHeight - (face.Ascent() + face.Descent()) * scale) * 0.5f;
        float x;
        const float span = boxed ? box.width : 0;
        switch (box.align) {
            case TextAlign::Left:
                // Without a box there is no edge to align to, so all three alignments centre the
                // line on the origin.
                x = boxed ? 0 : -line.width * 0.5f;
                break;
            case TextAlign::Right:
                x = boxed ? span - line.width : -line.width * 0.5f;
                break;
            default:
                x = boxed ? (span - line.width) * 0.5f : -line.width * 0.5f;
                break;
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            const Glyph& g = fonts.Face(c.bold).Get(c.cp);
            if (c.cp != ' ' && g.x1 > g.x0) {
                PlacedGlyph p{x + g.x0 * scale,
                              baseline + g.y0 * scale,
                              x + g.x1 * scale,
                              baseline + g.y1 * scale,
                              g.u0,
                              g.v0,
                              g.u1,
                              g.v1,
                              *c.color,
                              c.bold};
                // Half a unit of overhang is tolerated; beyond that the whole glyph is dropped,
                // not clipped. The pen still advances, so the others keep their places.
                const bool inside = !boxed || (p.x0 >= -0.5f && p.y0 >= -0.5f && p.x1 <= box.width + 0.5f &&
                                               p.y1 <= box.height + 0.5f);
                if (inside) out.push_back(p);
            }
            x += g.advance * scale;
        }
    }
    return size;
}

void AddOutline(std::vector<PlacedGlyph>& glyphs, float width, const platform::Color& color) {
    // Written as a negation so that a NaN width is turned away too.
    if (!(width > 0) || color.a <= 0 || glyphs.empty()) return;
    const size_t count = glyphs.size();
    // The diagonals a little nearer, so the rim is round rather than square at the corners.
    const float d = width * 0.7071f;
    const Vec2 offsets[8] = {{width, 0}, {-width, 0}, {0, width}, {0, -width},
                             {d, d},     {-d, d},     {d, -d},    {-d, -d}};
    // Makes room in front in one go, before any reference is taken. The rims fill one block per
    // offset: with two glyphs they take 0 to 15 and the originals move to 16 and 17, so no rim
    // covers a neighbouring glyph.
    glyphs.insert(glyphs.begin(), count * 8, PlacedGlyph{});
    for (size_t i = 0; i < count; ++i) {
        const PlacedGlyph& g = glyphs[count * 8 + i];
        platform::Color c = color;
        c.a *= g.color.a;
        for (int k = 0; k < 8; ++k) {
            PlacedGlyph& rim = glyphs[k * count + i];
            rim = g;
            rim.x0 += offsets[k].x, rim.x1 += offsets[k].x;
            rim.y0 += offsets[k].y, rim.y1 += offsets[k].y;
            rim.color = c;
        }
    }
}

}  // namespace platform::gl
