/*
 * Shows a resource's icon and shortened amount, and punches the text's scale when the amount
 * changes. The subscription lasts from OnEnable to OnDisable, while the tween is built once in
 * Start and replayed until OnDestroy. Initialising a resource drops its listeners, so the display
 * has to be enabled after that to receive changes.
 */
#include "game/economy/UI_ResourceDisplay.h"

#include "game/economy/NumberFormatter.h"
#include "platform/reflect/TypeRegistry.h"

void UI_ResourceDisplay::Describe(platform::TypeBuilder<UI_ResourceDisplay>& t) {
    t.Field("_resource", &UI_ResourceDisplay::_resource, platform::Required)
        .Field("_iconImage", &UI_ResourceDisplay::_iconImage)
        .Field("_amountText", &UI_ResourceDisplay::_amountText, platform::Required)
        .Field("_numberFormat", &UI_ResourceDisplay::_numberFormat)
        .Field("_force", &UI_ResourceDisplay::_force)
        .Field("_duration", &UI_ResourceDisplay::_duration);
}

void UI_ResourceDisplay::OnEnable() {
    Resource* resource = _resource.Get();
    if (!resource) return;  // data always names one; a display built in code may not
    resource->AmountChanged.Subscribe(this, &UI_ResourceDisplay::DisplayResourceAmount);
    if (platform::Image* icon = _iconImage.Get()) icon->SetSprite(resource->Icon());
    // Catches up with changes made while the display was disabled, without playing the punch.
    UpdateResourceText(resource->Amount());
}

void UI_ResourceDisplay::Start() {
    platform::TextLabel* text = _amountText.Get();
    if (!text) return;
    _scaleTween = platform::DOPunchScale(text->GetTransform(), platform::Vec3(_force), _duration, 10, 1);
    // Kept after it finishes so that each change can replay it, and paused so that it does not
    // play on start.
    _scaleTween.SetAutoKill(false);
    _scaleTween.Pause();
}

void UI_ResourceDisplay::OnDisable() {
    if (Resource* resource = _resource.Get())
        resource->AmountChanged.Unsubscribe(this, &UI_ResourceDisplay::DisplayResourceAmount);
}

void UI_ResourceDisplay::OnDestroy() {
    // A kept tween never disposes of itself.
    _scaleTween.Kill();
}

void UI_ResourceDisplay::DisplayResourceAmount(int amount) {
    UpdateResourceText(amount);
    PlayScaleAnimation();
}

void UI_ResourceDisplay::UpdateResourceText(int amount) {
    if (platform::TextLabel* text = _amountText.Get())
        text->SetText(NumberFormatter::Format(amount, _numberFormat));
}

void UI_ResourceDisplay::PlayScaleAnimation() {
    // The subscription begins in OnEnable, so a change can arrive before Start has built the
    // tween; the text is still updated then.
    if (!_scaleTween.IsActive()) return;
    // Rewinds a punch that is still running, so quick changes in a row do not pile up.
    _scaleTween.Restart(true);
    _scaleTween.Play();
}
