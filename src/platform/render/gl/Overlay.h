#pragma once
// The overlay of a frame as vertices: every active canvas (lowest sorting order first) walked in
// hierarchy order — images as signed-distance shapes with their fill, texts laid out in their
// rectangles, the look of buttons, toggles and input fields — with transparency groups applied,
// and the floating joysticks on top. Screen pixels, y up. No GL: the renderer uploads the result.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/gl/Font.h"

namespace platform {
class Canvas;
class Engine;
class FloatingJoystick;
class SceneObject;
struct Rect;
}  // namespace platform

namespace platform::gl {

struct OverlayVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
    Vec4 shape;  // shape, fill method (-1: none), fill amount, corner radius in pixels
    Vec2 size;   // the quad's size in pixels
};

enum class OverlayShape {
    Glyph = 0,
    BoldGlyph = 1,
    Rect = 2,
    Rounded = 3,
    Circle = 4,
    Ring = 5,
    Check = 6,
    Cross = 7,
    Arrow = 8,
    Coin = 9,
    Gear = 10,
    Car = 11,
    Shield = 12,
    Bolt = 13,
    Note = 14,
    Speaker = 15,
    Vibrate = 16
};

// The shape an image's sprite name draws: "" a plain rectangle; "rounded" (also "panel", "button"),
// "circle", "ring", "check", "cross", "arrow", "coin" (also "money"), and the icons "gear" (also
// "settings"), "car", "shield", "speed" (a lightning bolt, also "bolt"), "music" (also "note"),
// "sound" (a speaker, also "speaker", "effects") and "vibration" (also "vibrate"); an unknown name a
// rounded rectangle. An "icon_" prefix is skipped, so a resource's icon "icon_money" draws a coin.
OverlayShape ShapeForSprite(std::string_view sprite);

class OverlayBuilder {
public:
    explicit OverlayBuilder(const Fonts& fonts) : _fonts(fonts) {}
    // Replaces `out` with the overlay of the engine's loaded scenes.
    void Build(const Engine& engine, std::vector<OverlayVertex>& out);

    void Quad(const Rect& r, const platform::Color& c, OverlayShape shape, float radius = 0,
              int fillMethod = -1, float fill = 1);
    // Greyed: the glyphs lose their colour, as everything on a control the player cannot press. With an
    // outline width (a fraction of the size the text is laid out at), a rim under the glyphs.
    void Text(const Rect& r, const std::vector<TextRun>& runs, float fontSize, TextAlign align, float alpha,
              bool greyed = false, float outlineWidth = 0, const platform::Color& outlineColor = {});

private:
    // Greyed: inside a control that cannot be pressed now.
    void Visit(SceneObject& object, bool root, bool greyed);
    void DrawJoysticks(const Engine& engine);

    const Fonts& _fonts;
    std::vector<OverlayVertex>* _out = nullptr;
    // Per-frame scratch, kept for its capacity by a builder that lives as long as its renderer.
    std::vector<PlacedGlyph> _glyphs;
    std::vector<TextRun> _scratchRuns;
    std::vector<Canvas*> _canvases;
    std::vector<FloatingJoystick*> _sticks;
    float _scale = 1;  // pixels per canvas unit of the canvas being drawn
};

}  // namespace platform::gl
