/*
 * Turns a button into a touch at its screen centre, held until Lift() releases it at that same
 * point.
 */
#include "app/bot/Finger.h"

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace app::bot {

namespace {
constexpr int kFinger = 9;
}

void Finger::Tap(const platform::Button& button) {
    const auto* rect = button.GetSceneObject().GetComponent<platform::RectTransform>();
    if (!rect) return;
    _at = rect->ScreenRect().Center();
    platform::Input::TouchDown(kFinger, _at);
    _down = true;
}

// Sends nothing when no touch is down, so Tick() can call it every frame.
void Finger::Lift() {
    if (_down) platform::Input::TouchUp(kFinger, _at);
    _down = false;
}

}  // namespace app::bot
