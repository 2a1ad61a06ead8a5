#pragma once
// Tweens of overlay and label values, on top of the engine's float tween. Each tween's target is the
// component, so KillTweensOf(&image) finds it, and it is dropped if the component goes away.
#include "platform/tween/Tween.h"

namespace platform {

class Image;
class TextLabel;
class CanvasGroup;

Tween DOFillAmount(Image& image, float to, float duration);
Tween DOFade(Image& image, float to, float duration);
// The label's own alpha (its colour's alpha is left alone).
Tween DOFade(TextLabel& label, float to, float duration);
Tween DOFade(CanvasGroup& group, float to, float duration);

}  // namespace platform
