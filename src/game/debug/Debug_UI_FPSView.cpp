/*
 * Counts frames against summed game time and writes the whole-number rate into the text label
 * found on its own object in Awake.
 */
#include "game/debug/Debug_UI_FPSView.h"

#include "game/progression/UI_StatUpgradeItem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

void Debug_UI_FPSView::Awake() {
    _fpsText.Reset(GetSceneObject().GetComponent<platform::TextLabel>());
}

void Debug_UI_FPSView::Update() {
    ++_frameCount;
    _deltaTimeSum += platform::Time::DeltaTime();
    // The second test matters when the interval is 0: without it, a frame with no elapsed game
    // time would divide by zero.
    if (_deltaTimeSum < _fpsUpdateInterval || _deltaTimeSum <= 0) return;
    const int fps = static_cast<int>(static_cast<float>(_frameCount) / _deltaTimeSum);
    if (platform::TextLabel* text = _fpsText.Get())
        text->SetText(UI_StatUpgradeItem::FormatText(_fpsTextFormat, std::to_string(fps)));
    _frameCount = 0;
    _deltaTimeSum = 0;
}
