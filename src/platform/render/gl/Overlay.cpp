/*
 * Turns the active UI into one list of coloured triangles, in the order they are to be painted.
 * Build gathers the enabled canvases, sorts them and walks each one's object tree with Visit,
 * which emits shapes through Quad and glyphs through Text; held joysticks come last and so lie on
 * top. The output pointer, the current canvas's scale and the glyph buffer are members shared by
 * these methods. Quad and Text therefore work only while Build is running, and Visit relies on the
 * scale set just before it.
 */
#include "platform/render/gl/Overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/TextMarkup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::gl {

namespace {

// The overlay's own colours, for controls drawn without an image of their own.
constexpr platform::Color kControl{0.16f, 0.42f, 0.86f, 1};
constexpr platform::Color kControlText{1, 1, 1, 1};
// Also the colour of a toggle's box while it is off.
constexpr platform::Color kFieldBack{0.97f, 0.97f, 0.99f, 1};
constexpr platform::Color kFieldText{0.12f, 0.14f, 0.2f, 1};
constexpr platform::Color kToggleOn{0.22f, 0.72f, 0.38f, 1};
constexpr platform::Color kJoystickBase{1, 1, 1, 0.28f};
constexpr platform::Color kJoystickKnob{1, 1, 1, 0.85f};

// Multiplies the alpha instead of replacing it, so a half-transparent colour at alpha 0.5 ends up
// at 0.25.
platform::Color WithAlpha(platform::Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// A control the player cannot press now is drawn without its colour, a flat grey a little lighter or
// darker by its brightness and a little see-through, so it reads as off rather than as a darker shade
// of the same button.
platform::Color Greyed(platform::Color c) {
    // The weights add up to 1, so colours from 0 to 1 give greys from 0.42 to 0.67. The control
    // blue (0.16, 0.42, 0.86) has luminance 0.39 and becomes a grey of about 0.52.
    const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float grey = 0.42f + 0.25f * luminance;
    return {grey, grey, grey, c.a * 0.8f};
}

TextAlign AlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}

}  // namespace

// Names must match exactly once the prefix is gone: "icon_bolt" gives Bolt. A name not listed here
// gets a rounded rectangle, so an unknown sprite still shows up.
OverlayShape ShapeForSprite(std::string_view sprite) {
    // Icons are named after what they show ("icon_money"): the shape is the part after the prefix.
    if (sprite.starts_with("icon_")) sprite.remove_prefix(5);
    if (sprite.empty() || sprite == "rect" || sprite == "square") return OverlayShape::Rect;
    if (sprite == "circle" || sprite == "knob" || sprite == "dot") return OverlayShape::Circle;
    if (sprite == "ring") return OverlayShape::Ring;
    if (sprite == "check") return OverlayShape::Check;
    if (sprite == "cross" || sprite == "close") return OverlayShape::Cross;
    if (sprite == "arrow") return OverlayShape::Arrow;
    if (sprite == "coin" || sprite == "money") return OverlayShape::Coin;
    if (sprite == "gear" || sprite == "settings") return OverlayShape::Gear;
    if (sprite == "car") return OverlayShape::Car;
    if (sprite == "shield") return OverlayShape::Shield;
    if (sprite == "speed" || sprite == "bolt") return OverlayShape::Bolt;
    if (sprite == "music" || sprite == "note") return OverlayShape::Note;
    if (sprite == "sound" || sprite == "speaker" || sprite == "effects") return OverlayShape::Speaker;
    if (sprite == "vibration" || sprite == "vibrate") return OverlayShape::Vibrate;
    return OverlayShape::Rounded;
}

void OverlayBuilder::Quad(const Rect& r, const platform::Color& c, OverlayShape shape, float radius,
                          int fillMethod, float fill) {
    // Nothing is emitted for a rectangle without area or a fully transparent colour, so callers
    // need not check for either.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    const Vec4 color = c.ToVec4();
    // Shape, fill method, fill amount and corner radius travel as four floats, the same on all six
    // vertices, so they stay constant across the quad. A fill method of -1 means the shape is not
    // partly filled.
    const Vec4 s{static_cast<float>(shape), static_cast<float>(fillMethod), fill, radius};
    const Vec2 size{r.width, r.height};
    const OverlayVertex v00{{r.x, r.y}, {0, 0}, color, s, size};
    const OverlayVertex v10{{r.x + r.width, r.y}, {1, 0}, color, s, size};
    const OverlayVertex v11{{r.x + r.width, r.y + r.height}, {1, 1}, color, s, size};
    const OverlayVertex v01{{r.x, r.y + r.height}, {0, 1}, color, s, size};
    // Two triangles that share the diagonal from v00 to v11, with no index buffer. Text uses the
    // same layout, so shapes and glyphs can stand in one list.
    _out->insert(_out->end(), {v00, v10, v11, v00, v11, v01});
}

void OverlayBuilder::Text(const Rect& r, const std::vector<TextRun>& runs, float fontSize, TextAlign align,
                          float alpha, bool greyed, float outlineWidth, const platform::Color& outlineColor) {
    if (alpha <= 0 || r.width <= 0 || r.height <= 0) return;
    // Glyph positions are relative to the rectangle, so its corner is added below. The outline
    // width is a fraction of the size LayoutText returns, not of the size asked for. The glyphs
    // stay in _glyphs after the call, and the input field's caret is placed from them.
    const float size = LayoutText(_fonts, runs, {r.width, r.height, fontSize, align}, _glyphs);
    AddOutline(_glyphs, outlineWidth * size, outlineColor);
    for (const PlacedGlyph& g : _glyphs) {
        // Greying comes first and alpha second, so the two fades multiply: an opaque glyph on a
        // disabled control at alpha 0.5 is drawn at 0.8 * 0.5 = 0.4.
        const Vec4 color = WithAlpha(greyed ? Greyed(g.color) : g.color, alpha).ToVec4();
        const Vec4 s{static_cast<float>(g.bold ? OverlayShape::BoldGlyph : OverlayShape::Glyph), -1, 1, 0};
        const float x0 = r.x + g.x0, x1 = r.x + g.x1, y0 = r.y + g.y0, y1 = r.y + g.y1;
        const Vec2 size{x1 - x0, y1 - y0};
        const OverlayVertex v00{{x0, y0}, {g.u0, g.v0}, color, s, size};
        const OverlayVertex v10{{x1, y0}, {g.u1, g.v0}, color, s, size};
        const OverlayVertex v11{{x1, y1}, {g.u1, g.v1}, color, s, size};
        const OverlayVertex v01{{x0, y1}, {g.u0, g.v1}, color, s, size};
        _out->insert(_out->end(), {v00, v10, v11, v00, v11, v01});
    }
}

void OverlayBuilder::Build(const Engine& engine, std::vector<OverlayVertex>& out) {
    // Clearing keeps the vector's capacity, so a caller that passes the same one each frame rarely
    // makes it allocate.
    out.clear();
    _out = &out;
    _canvases.clear();
    engine.FindAll<Canvas>(_canvases, false);
    // A disabled canvas takes its whole tree with it, even when nested, because Visit stops at a
    // nested canvas whether it is enabled or not.
    std::erase_if(_canvases, [](Canvas* c) { return !c->IsEnabled(); });
    // By sorting order, those of one order as found. An insertion sort: a handful of canvases, sorted
    // every frame, and no buffer to allocate as a stable sort has.
    for (size_t i = 1; i < _canvases.size(); ++i) {
        Canvas* c = _canvases[i];
        size_t j = i;
        // The strict comparison keeps canvases of equal order as they were found; with >= they
        // would be reversed. Orders 2, 0, 2 become 0, 2, 2 with the first 2 still ahead of the
        // second.
        for (; j > 0 && _canvases[j - 1]->SortingOrder() > c->SortingOrder(); --j)
            _canvases[j] = _canvases[j - 1];
        _canvases[j] = c;
    }
    for (Canvas* canvas : _canvases) {
        _scale = canvas->ScaleFactor();
        // Passing root as true lets the walk get past this canvas's own component. Greying starts
        // afresh here, so a canvas nested under a disabled control is not greyed by it.
        Visit(canvas->GetSceneObject(), true, false);
    }
    DrawJoysticks(engine);
    _out = nullptr;
}

// Draws an object before its children, so children lie over their parent and later siblings over
// earlier ones. An inactive object ends its whole branch. `greyed` is passed by value: it reaches
// everything below a disabled control but not that control's siblings.
void OverlayBuilder::Visit(SceneObject& object, bool root, bool greyed) {
    if (!object.ActiveInHierarchy()) return;
    // A canvas inside a canvas draws in its own turn, at its own sorting order.
    if (!root && object.GetComponent<Canvas>()) return;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt) {
        const Rect r = rt->ScreenRect();
        const float alpha = CanvasGroup::EffectiveAlpha(object);
        const Selectable* selectable = object.GetComponent<Selectable>();
        // This is about the component being enabled, not about whether the player can press it. A
        // Selectable that is switched off draws no control of its own and greys nothing.
        const bool usable = selectable && selectable->IsEnabled();
        // What lies on a disabled control (its label, its price) is greyed with it.
        greyed = greyed || (usable && !selectable->IsInteractable());
        // Used for toggles, which keep their own colours when disabled and are faded to 0.6
        // instead, so on and off can still be told apart.
        const float dim = greyed ? 0.6f : 1.0f;
        // Copies `greyed`, so it has to come after the line that updates it.
        auto look = [greyed](const platform::Color& c) { return greyed ? Greyed(c) : c; };
        const Image* image = object.GetComponent<Image>();
        if (image && image->IsEnabled()) {
            const bool filled = image->Type() == ImageType::Filled;
            // The corner radius is 18 canvas units: at a scale factor of 2 that is 36 pixels.
            Quad(r, WithAlpha(look(image->GetColor()), alpha), ShapeForSprite(image->Sprite()), 18 * _scale,
                 filled ? static_cast<int>(image->GetFillMethod()) : -1, image->FillAmount());
        } else if (usable && !dynamic_cast<const InputField*>(selectable) &&
                   !dynamic_cast<const Toggle*>(selectable)) {
            // A button with no image of its own still looks like one.
            Quad(r, WithAlpha(look(kControl), alpha), OverlayShape::Rounded, 18 * _scale);
        }
        if (usable) {
            if (const auto* toggle = dynamic_cast<const Toggle*>(selectable)) {
                // A check box at the left of the toggle's rectangle.
                const float side = std::min(r.height, r.width) * 0.8f;
                // In a rectangle 200 wide and 50 high the side is 40 and the box sits 5 from the
                // left, top and bottom.
                const Rect box{r.x + (r.height - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
                Quad(box, WithAlpha(toggle->IsOn() ? kToggleOn : kFieldBack, alpha * dim),
                     OverlayShape::Rounded, side * 0.22f);
                if (toggle->IsOn()) {
                    // The mark takes 0.7 of the box, with 0.15 left on each side, which centres
                    // it.
                    const Rect mark{box.x + side * 0.15f, box.y + side * 0.15f, side * 0.7f, side * 0.7f};
                    Quad(mark, WithAlpha(kControlText, alpha * dim), OverlayShape::Check);
                }
            } else if (const auto* field = dynamic_cast<const InputField*>(selectable)) {
                // An enabled image has already been drawn above as the background, and a second
                // one here would cover it.
                if (!image || !image->IsEnabled())
                    Quad(r, WithAlpha(kFieldBack, alpha), OverlayShape::Rounded, 12 * _scale);
                // The padding is a quarter of the height, at most 16 canvas units. A field 40 high
                // at scale 1 gets 10 at each side and 5 above and below, which leaves 30 and a
                // text size of 24.
                const float pad = std::min(r.height * 0.25f, 16 * _scale);
                const Rect inner{r.x + pad, r.y + pad * 0.5f, r.width - 2 * pad, r.height - pad};
                // The field shows its text as typed: no markup.
                _scratchRuns.assign(1, TextRun{field->Text(), kFieldText, false});
                Text(inner, _scratchRuns, std::min(inner.height * 0.8f, 40 * _scale), TextAlign::Left, alpha);
                // The caret blinks: it shows for the first 0.6 of each unit of time, so at 7.3 it
                // is there and at 7.8 it is not.
                if (field->IsFocused() && std::fmod(Time::UnscaledTime(), 1.0f) < 0.6f) {
                    float caretX = inner.x + 2;
                    // Finds the right edge of the text from the glyphs laid out by the Text call
                    // just above, so no other text may be drawn in between. With no glyphs the
                    // caret stays at the left edge.
                    for (const PlacedGlyph& g : _glyphs) caretX = std::max(caretX, inner.x + g.x1 + 2);
                    // At least 2 pixels wide, so it does not vanish on a small scale.
                    Quad({caretX, inner.y + inner.height * 0.1f, std::max(2.0f, 2 * _scale),
                          inner.height * 0.8f},
                         WithAlpha(kFieldText, alpha), OverlayShape::Rect);
                }
            }
        }
        // The type needs its namespace here because inside this class plain Text means the method.
        // The label is drawn after the image and the control, so it lies on top of them.
        const platform::Text* text = object.GetComponent<platform::Text>();
        if (text && text->IsEnabled()) {
            const float a = alpha * text->Alpha();
            Text(r, text->Runs(), text->FontSize() * _scale, AlignOf(text->Alignment()), a, greyed,
                 text->OutlineWidth(), text->OutlineColor());
        }
    }
    // Outside the RectTransform check on purpose: an object without one draws nothing itself, but
    // its children are still visited.
    for (Transform* child : object.GetTransform().Children()) Visit(child->GetSceneObject(), false, greyed);
}

void OverlayBuilder::DrawJoysticks(const Engine& engine) {
    _sticks.clear();
    engine.FindAll<FloatingJoystick>(_sticks, false);
    for (const FloatingJoystick* stick : _sticks) {
        // A stick is on screen only while it is held.
        if (!stick->IsEnabled() || !stick->IsHeld()) continue;
        const float range = stick->PixelRange();
        const Vec2 o = stick->Origin();
        // Origin, range and handle are used as pixels, without _scale. With the origin at (300,
        // 400) and a range of 100 the base spans 200 to 400 across and 300 to 500 down; the ring
        // uses the same square to give the faint disc a clearer rim.
        Quad({o.x - range, o.y - range, range * 2, range * 2}, kJoystickBase, OverlayShape::Circle);
        Quad({o.x - range, o.y - range, range * 2, range * 2}, {1, 1, 1, 0.6f}, OverlayShape::Ring);
        const Vec2 h = stick->HandlePosition();
        // The knob's radius is 0.45 of the range, so with a range of 100 it is 90 pixels across,
        // centred on the handle and drawn last to stay above the base.
        const float knob = range * 0.45f;
        Quad({h.x - knob, h.y - knob, knob * 2, knob * 2}, kJoystickKnob, OverlayShape::Circle);
    }
}

}  // namespace platform::gl
