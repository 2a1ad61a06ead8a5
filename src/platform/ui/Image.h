#pragma once
// A picture on the canvas: a sprite tinted by a colour, and for progress bars and radial timers a
// fill amount that shows only that fraction of it.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    const platform::Color& GetColor() const { return _color; }
    void SetColor(const platform::Color& c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a);
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }

    // 0..1: values outside are clamped, a NaN (a 0/0 progress) reads as empty.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    // Whether touches stop at this image (buttons' backgrounds do, decorations need not).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    void Awake() override;  // a fill amount from data is clamped like any other

    static void Describe(TypeBuilder<Image>& t);

private:
    std::string _sprite;
    platform::Color _color;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1;
    bool _raycastTarget = true;
};

}  // namespace platform
