/*
 * Each function here hands DOFloat the component as its first argument, a getter, a setter, the
 * end value and the duration.
 */
#include "platform/ui/UiTweens.h"

#include "platform/render/TextLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace platform {

Tween DOFillAmount(Image& image, float to, float duration) {
    // The getter and setter are used after this call has returned, so they hold the address of the
    // component itself and nothing local; the three DOFade overloads do the same.
    Image* p = &image;
    return DOFloat(
        image, [p] { return p->FillAmount(); }, [p](float v) { p->SetFillAmount(v); }, to, duration);
}

Tween DOFade(Image& image, float to, float duration) {
    Image* p = &image;
    return DOFloat(
        image, [p] { return p->Alpha(); }, [p](float v) { p->SetAlpha(v); }, to, duration);
}

Tween DOFade(TextLabel& label, float to, float duration) {
    TextLabel* p = &label;
    return DOFloat(
        label, [p] { return p->Alpha(); }, [p](float v) { p->SetAlpha(v); }, to, duration);
}

Tween DOFade(CanvasGroup& group, float to, float duration) {
    CanvasGroup* p = &group;
    return DOFloat(
        group, [p] { return p->Alpha(); }, [p](float v) { p->SetAlpha(v); }, to, duration);
}

}  // namespace platform
