/*
 * Draws shapes and text into an RGBA byte buffer, row by row, and hands it over to be written as a
 * PNG. The drawing methods all end in Blend, which alone changes pixels after the constructor's
 * background fill and drops those outside the picture. Later calls paint over earlier ones, so the
 * order of drawing matters. Pixel x spans x to x + 1, which is why the shapes measure from x +
 * 0.5. Text relies on the fonts loaded by the constructor; without them it draws nothing, while
 * shapes still work.
 */
#include "app/report/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/gl/Font.h"
#include "platform/render/gl/GlRenderer.h"

namespace app::report {

namespace {

// Baked larger than any text the reports draw, and sampled down, so small labels stay crisp.
constexpr float kBakeSize = 48;
// Samples per pixel side: Text averages 3 x 3 = 9 of them, so the cost grows with the square of
// this value.
constexpr int kSubsamples = 3;

}  // namespace

struct Canvas::Fonts {
    platform::gl::Fonts faces;
    bool loaded = false;
};

// Sizes below 1 become 1, so the buffer is never empty: 0 by 5 gives 1 * 5 * 4 = 20 bytes. Its
// size comes from the raised _width and _height, so both must be initialised before _rgba.
Canvas::Canvas(int width, int height, Rgba background)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _rgba(static_cast<size_t>(_width) * _height * 4) {
    for (size_t i = 0; i < _rgba.size(); i += 4) {
        _rgba[i] = background.r;
        _rgba[i + 1] = background.g;
        _rgba[i + 2] = background.b;
        _rgba[i + 3] = background.a;
    }
    auto fonts = std::make_shared<Fonts>();
    fonts->loaded = fonts->faces.Load(kBakeSize);
    if (!fonts->loaded)
        platform::log::Warn(
            "analytics report: the DejaVu fonts are missing from {}; the pictures have no words",
            platform::gl::Fonts::Directory().string());
    _fonts = std::move(fonts);
}

Canvas::~Canvas() = default;

bool Canvas::HasFonts() const {
    return _fonts->loaded;
}

Rgba Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    // Four bytes per pixel: in a picture 10 wide, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    return {_rgba[i], _rgba[i + 1], _rgba[i + 2], _rgba[i + 3]};
}

// Coverage may lie outside 0..1: Disc and Line pass a plain distance that goes negative beyond
// their edge, and the clamp turns it into no change.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * (c.a / 255.0f);
    if (a <= 0) return;
    const size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    auto mix = [a](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(std::lround(under + (over - under) * a));
    };
    _rgba[i] = mix(_rgba[i], c.r);
    _rgba[i + 1] = mix(_rgba[i + 1], c.g);
    _rgba[i + 2] = mix(_rgba[i + 2], c.b);
    // Alpha moves towards 255 instead of towards c.a, so an opaque background stays opaque under
    // translucent paint. With a = 0.5, an alpha of 100 becomes 178.
    _rgba[i + 3] = static_cast<std::uint8_t>(std::lround(_rgba[i + 3] + (255 - _rgba[i + 3]) * a));
}

// Corners may come in either order. Edges are rounded to whole pixels and the far one is left out:
// 2.4 to 5.6 fills columns 2 to 5. Rectangles sharing an edge therefore neither overlap nor leave
// a gap.
void Canvas::FillRect(float x0, float y0, float x1, float y1, Rgba c) {
    const int ix0 = std::max(0, static_cast<int>(std::lround(std::min(x0, x1))));
    const int ix1 = std::min(_width, static_cast<int>(std::lround(std::max(x0, x1))));
    const int iy0 = std::max(0, static_cast<int>(std::lround(std::min(y0, y1))));
    const int iy1 = std::min(_height, static_cast<int>(std::lround(std::max(y0, y1))));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) Blend(x, y, c);
}

// The sides stop one pixel short of the top and bottom strips, so a translucent colour is not
// blended twice at the corners. The border lies inside the rectangle only if x0 < x1 and y0 < y1.
void Canvas::StrokeRect(float x0, float y0, float x1, float y1, Rgba c) {
    FillRect(x0, y0, x1, y0 + 1, c);
    FillRect(x0, y1 - 1, x1, y1, c);
    FillRect(x0, y0 + 1, x0 + 1, y1 - 1, c);
    FillRect(x1 - 1, y0 + 1, x1, y1 - 1, c);
}

// Fills the pixels whose centres lie on the inner side of every edge, a test that holds only for
// convex outlines. Edges are hard, without partial coverage.
void Canvas::FillConvex(std::span<const platform::Vec2> corners, Rgba c) {
    if (corners.size() < 3) return;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    float area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const platform::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return;
    // `area` is twice the signed area: the square (0,0), (2,0), (2,2), (0,2) sums to 8, and to -8
    // in reverse order. The sign lets corners run either way round.
    const float sign = area > 0 ? 1.0f : -1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
              x1 = std::min(_width - 1, static_cast<int>(maxX));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
              y1 = std::min(_height - 1, static_cast<int>(maxY));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const platform::Vec2 p{x + 0.5f, y + 0.5f};
            bool inside = true;
            for (size_t i = 0; i < corners.size() && inside; ++i) {
                const platform::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
                inside = sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) >= 0;
            }
            if (inside) Blend(x, y, c);
        }
    }
}

void Canvas::Disc(platform::Vec2 centre, float radius, Rgba c) {
    const int x0 = static_cast<int>(std::floor(centre.x - radius - 1)),
              x1 = static_cast<int>(centre.x + radius + 1);
    const int y0 = static_cast<int>(std::floor(centre.y - radius - 1)),
              y1 = static_cast<int>(centre.y + radius + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
            // Coverage fades over one pixel around the rim: with radius 5, a centre 4.5 away is
            // full, 5 away half, 5.5 away untouched.
            Blend(x, y, c, radius + 0.5f - d);
        }
}

void Canvas::Line(platform::Vec2 a, platform::Vec2 b, float width, Rgba c) {
    const float half = width / 2;
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1));
    const int x1 = static_cast<int>(std::max(a.x, b.x) + half + 1);
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1));
    const int y1 = static_cast<int>(std::max(a.y, b.y) + half + 1);
    const platform::Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    for (int y = std::max(0, y0); y <= std::min(_height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(_width - 1, x1); ++x) {
            const platform::Vec2 p{x + 0.5f, y + 0.5f};
            // The nearest point is held within the segment, which gives round ends. Equal end
            // points would divide by zero, so t stays 0 and a dot is drawn.
            const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(p - (a + ab * t));
            Blend(x, y, c, half + 0.5f - d);
        }
}

void Canvas::DashedLine(platform::Vec2 a, platform::Vec2 b, float width, float dash, Rgba c) {
    const float length = glm::length(b - a);
    // A dash of zero would never advance the loop below.
    if (length <= 0 || dash <= 0) return;
    const platform::Vec2 step = (b - a) / length;
    // Dashes and gaps are equally long, and the last dash is cut at b: length 8 with dash 3 draws
    // 0 to 3 and 6 to 8.
    for (float s = 0; s < length; s += 2 * dash)
        Line(a + step * s, a + step * std::min(length, s + dash), width, c);
}

float Canvas::TextWidth(std::string_view text, float size, bool bold) const {
    if (!_fonts->loaded) return 0;
    const platform::gl::FontFace& face = _fonts->faces.Face(bold);
    const float scale = size / face.BakeSize();
    float width = 0;
    // NextCodepoint moves i past the character it reads, so the loop has no step of its own. Text
    // advances its pen by the same sum, which keeps aligned text in place.
    for (size_t i = 0; i < text.size();)
        width += face.Get(platform::gl::NextCodepoint(text, i)).advance * scale;
    return width;
}

void Canvas::Text(float x, float baseline, std::string_view text, float size, Rgba c, Align align,
                  bool bold) {
    if (!_fonts->loaded || text.empty()) return;
    const platform::gl::FontFace& face = _fonts->faces.Face(bold);
    const float scale = size / face.BakeSize();
    if (align != Align::Left) x -= TextWidth(text, size, bold) * (align == Align::Center ? 0.5f : 1.0f);
    const std::vector<uint8_t>& atlas = face.Atlas();
    const int aw = face.AtlasWidth(), ah = face.AtlasHeight();
    float pen = x;
    for (size_t i = 0; i < text.size();) {
        const platform::gl::Glyph& g = face.Get(platform::gl::NextCodepoint(text, i));
        const float dx0 = pen + g.x0 * scale, dx1 = pen + g.x1 * scale;
        // Glyph heights count up from the baseline while picture rows count down, so y1 gives the
        // top edge and v1 the matching atlas row.
        const float dyTop = baseline - g.y1 * scale, dyBottom = baseline - g.y0 * scale;
        const float ax0 = g.u0 * aw, ayTop = g.v1 * ah;
        for (int y = static_cast<int>(std::floor(dyTop)); y < static_cast<int>(std::ceil(dyBottom)); ++y)
            for (int px = static_cast<int>(std::floor(dx0)); px < static_cast<int>(std::ceil(dx1)); ++px) {
                float sum = 0;
                for (int sy = 0; sy < kSubsamples; ++sy)
                    for (int sx = 0; sx < kSubsamples; ++sx) {
                        const float fx = px + (sx + 0.5f) / kSubsamples, fy = y + (sy + 0.5f) / kSubsamples;
                        // Samples outside the glyph's box are dropped, or neighbouring glyphs in
                        // the atlas would show at its edges.
                        if (fx < dx0 || fx >= dx1 || fy < dyTop || fy >= dyBottom) continue;
                        // Dividing by scale goes back to atlas pixels: at scale 0.25, one picture
                        // pixel spans four of them.
                        const int ax = static_cast<int>(ax0 + (fx - dx0) / scale);
                        const int ay = static_cast<int>(ayTop + (fy - dyTop) / scale);
                        if (ax >= 0 && ay >= 0 && ax < aw && ay < ah)
                            sum += atlas[static_cast<size_t>(ay) * aw + ax];
                    }
                // Nine full samples add up to 2295, the divisor, so coverage stays within 0..1.
                // Dropped samples count as empty: three full ones give a third.
                Blend(px, y, c, sum / (255.0f * kSubsamples * kSubsamples));
            }
        pen += g.advance * scale;
    }
}

bool Canvas::WritePng(const std::filesystem::path& file) const {
    return platform::gl::WritePng(file, _width, _height, _rgba);
}

}  // namespace app::report
