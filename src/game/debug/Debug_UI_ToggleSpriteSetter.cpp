/*
 * Start takes the toggle from its own object, subscribes SetCorrectSprite to its changes and sets
 * the first picture; OnDestroy unsubscribes the same pair of object and method.
 */
#include "game/debug/Debug_UI_ToggleSpriteSetter.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/SceneObject.h"

void Debug_UI_ToggleSpriteSetter::Start() {
    _toggle.Reset(GetSceneObject().GetComponent<platform::Toggle>());
    platform::Toggle* toggle = _toggle.Get();
    if (!toggle) {
        KelvoLogger::Warning("Debug_UI_ToggleSpriteSetter has no toggle on its object", &GetSceneObject());
        return;
    }
    toggle->onValueChanged.AddListener(this, &Debug_UI_ToggleSpriteSetter::SetCorrectSprite);
    // The listener only hears later changes, so the state the toggle starts in is applied by hand.
    SetCorrectSprite(toggle->IsOn());
}

void Debug_UI_ToggleSpriteSetter::OnDestroy() {
    if (platform::Toggle* toggle = _toggle.Get())
        toggle->onValueChanged.RemoveListener(this, &Debug_UI_ToggleSpriteSetter::SetCorrectSprite);
}

void Debug_UI_ToggleSpriteSetter::SetCorrectSprite(bool value) {
    if (platform::Image* image = _image.Get()) image->SetSprite(value ? _onSprite : _offSprite);
}
