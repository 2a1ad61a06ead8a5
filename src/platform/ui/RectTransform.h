#pragma once
// Where an overlay element sits: a rectangle anchored in its parent's rectangle. The anchors are
// fractions of the parent (min and max; equal anchors pin a point, different ones stretch), the pivot
// a fraction of the element itself, the anchored position the pivot's offset from the anchors, and
// the size delta the size beyond the anchors' span. Units are canvas units (the canvas's reference
// resolution), y up from the bottom left. Rotation and scale of the objects are not taken into
// account: the overlay does not use them.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;
class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 a) { _anchorMin = a; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 a) { _anchorMax = a; }
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 p) { _pivot = p; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 p) { _anchoredPosition = p; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 s) { _sizeDelta = s; }

    // The rectangle inside a given parent rectangle.
    Rect RectIn(const Rect& parent) const;
    // In its canvas's units, from the canvas's bottom left. A canvas's own rectangle is the canvas.
    Rect CanvasRect() const;
    // In screen pixels.
    Rect ScreenRect() const;
    // The canvas it is drawn on (on its own object or above), or null.
    Canvas* GetCanvas() const;

    static void Describe(TypeBuilder<RectTransform>& t);

private:
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
};

}  // namespace platform
