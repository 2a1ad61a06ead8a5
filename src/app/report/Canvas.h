#pragma once
// A picture drawn in memory for the reports: filled shapes, smooth lines and text in the DejaVu faces
// the renderer uses, written as a PNG (rows from the top, x to the right).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace app::report {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    bool operator==(const Rgba&) const = default;
    Rgba WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    static Rgba Grey(std::uint8_t v) { return {v, v, v, 255}; }
};

enum class Align { Left, Center, Right };

class Canvas {
public:
    Canvas(int width, int height, Rgba background);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _rgba; }
    Rgba At(int x, int y) const;

    // Draws `colour` over the pixel, `coverage` (0..1) times its alpha.
    void Blend(int x, int y, Rgba colour, float coverage = 1);
    void FillRect(float x0, float y0, float x1, float y1, Rgba colour);
    void StrokeRect(float x0, float y0, float x1, float y1, Rgba colour);
    // A convex polygon, in either winding; pixels whose centres fall inside.
    void FillConvex(std::span<const platform::Vec2> corners, Rgba colour);
    void Disc(platform::Vec2 centre, float radius, Rgba colour);
    // A line `width` pixels wide with smoothed edges.
    void Line(platform::Vec2 a, platform::Vec2 b, float width, Rgba colour);
    void DashedLine(platform::Vec2 a, platform::Vec2 b, float width, float dash, Rgba colour);

    // Text of `size` pixels (the em), its baseline at y. False where the fonts are missing (once
    // logged): the picture is still made, without its words.
    void Text(float x, float baseline, std::string_view text, float size, Rgba colour,
              Align align = Align::Left, bool bold = false);
    float TextWidth(std::string_view text, float size, bool bold = false) const;
    bool HasFonts() const;

    // Written whole or not at all (the atomic writer); false with a log line.
    bool WritePng(const std::filesystem::path& file) const;

private:
    struct Fonts;
    int _width, _height;
    std::vector<std::uint8_t> _rgba;
    std::shared_ptr<const Fonts> _fonts;
};

}  // namespace app::report
