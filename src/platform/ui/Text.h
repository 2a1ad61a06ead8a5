#pragma once
// A text on the canvas: a TextLabel (same text, colour, alpha and markup) laid out by the object's
// RectTransform. Code that only needs "a label" takes a TextLabel and works with both.
#include "platform/render/TextLabel.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class TextAlignment { Left, Center, Right };

class Text : public TextLabel {
public:
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    static void Describe(TypeBuilder<Text>& t);

private:
    TextAlignment _alignment = TextAlignment::Center;
    bool _raycastTarget = false;
};

}  // namespace platform
