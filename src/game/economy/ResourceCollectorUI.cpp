/*
 * Shows a collector's progress as text, fill and scale. Awake finds the collector, and Start
 * subscribes to its events and draws the first state. From then on amount changes refresh the text
 * and the fill, while the start, end and completion events drive the scale. The figures are read
 * from the collector at each refresh, so no copy of the progress is kept here. The fill and the
 * scale each have one tween, replaced when a new one starts.
 */
#include "game/economy/ResourceCollectorUI.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiTweens.h"

void ResourceCollectorUI::Describe(platform::TypeBuilder<ResourceCollectorUI>& t) {
    t.Field("_fillImage", &ResourceCollectorUI::_fillImage)
        .Field("_remainingAmountText", &ResourceCollectorUI::_remainingAmountText, platform::Required)
        .Field("_collectingScaledObject", &ResourceCollectorUI::_collectingScaledObject)
        .Field("_fillDuration", &ResourceCollectorUI::_fillDuration)
        .Field("_scale", &ResourceCollectorUI::_scale)
        .Field("_scaleUpDuration", &ResourceCollectorUI::_scaleUpDuration)
        .Field("_scaleUpTime", &ResourceCollectorUI::_scaleUpTime)
        .Field("_scaleDownDuration", &ResourceCollectorUI::_scaleDownDuration)
        .Field("_scaleDownEase", &ResourceCollectorUI::_scaleDownEase)
        .Field("_disappearDuration", &ResourceCollectorUI::_disappearDuration)
        .Field("_disappearEase", &ResourceCollectorUI::_disappearEase)
        .Operation("InitializeVisuals", &ResourceCollectorUI::InitializeVisuals)
        .Operation("UpdateVisuals", &ResourceCollectorUI::UpdateVisuals);
}

void ResourceCollectorUI::Awake() {
    _collector.Reset(GetComponent<IValueCollector>());
}

void ResourceCollectorUI::Start() {
    IValueCollector* collector = _collector.Get();
    if (!collector) {
        KelvoLogger::Warning("ResourceCollectorUI has no collector on its object", &GetSceneObject());
        return;
    }
    collector->OnCollectAmountChanged().Subscribe(this, &ResourceCollectorUI::OnCollectAmountChanged);
    collector->OnCollectStarted().Subscribe(this, &ResourceCollectorUI::PlayCollectStartAnimation);
    collector->OnCollectEnded().Subscribe(this, &ResourceCollectorUI::PlayCollectEndAnimation);
    collector->OnCollectCompleted().Subscribe(this, &ResourceCollectorUI::PlayCollectCompleteAnimation);
    // Progress set before the subscriptions above raised no call here, so the current state is
    // drawn once, without animation.
    InitializeVisuals();
}

void ResourceCollectorUI::OnDestroy() {
    // The tweens act on the image and the transform, which are referenced objects, so they are
    // stopped here rather than left running after this component.
    _fillTween.Kill();
    _scaleTween.Kill();
}

void ResourceCollectorUI::InitializeVisuals() {
    UpdateResourceAmountText();
    UpdateFillAmount(false);
}

// The event's argument is ignored: it is the value asked for before the limit to the price, while
// the display needs CurrentValue().
void ResourceCollectorUI::OnCollectAmountChanged(int) {
    UpdateVisuals(true);
}

void ResourceCollectorUI::UpdateVisuals(bool animate) {
    UpdateResourceAmountText();
    UpdateFillAmount(animate);
}

void ResourceCollectorUI::UpdateResourceAmountText() {
    const IValueCollector* collector = _collector.Get();
    platform::TextLabel* text = _remainingAmountText.Get();
    if (!collector || !text) return;
    // A price of 50 with 20 landed shows "30".
    text->SetText(std::to_string(collector->NeededValue() - collector->CurrentValue()));
}

// The fill is paid over needed, divided as floats: 20 of 50 gives 0.4, where integer division
// would give 0 until the price is reached.
void ResourceCollectorUI::UpdateFillAmount(bool animate) {
    const IValueCollector* collector = _collector.Get();
    platform::Image* image = _fillImage.Get();
    if (!collector || !image) return;
    // A price of 0 gives 0/0; the image reads that as empty.
    const float fraction =
        static_cast<float>(collector->CurrentValue()) / static_cast<float>(collector->NeededValue());
    // Killed in both cases: a tween still running would otherwise overwrite a fill that is set
    // directly.
    _fillTween.Kill();
    if (animate && _fillDuration > 0) {
        _fillTween = platform::DOFillAmount(*image, fraction, _fillDuration);
    } else {
        image->SetFillAmount(fraction);
    }
}

void ResourceCollectorUI::ScaleTo(float scale, float duration, platform::Ease ease) {
    platform::Transform* scaled = _collectingScaledObject.Get();
    if (!scaled) return;
    _scaleTween.Kill();
    _scaleTween = platform::DOScale(*scaled, scale, duration).SetEase(ease);
}

void ResourceCollectorUI::PlayCollectStartAnimation() {
    // Despite its name, _scaleUpTime is the easing curve; the length of the growth is
    // _scaleUpDuration.
    ScaleTo(_scale, _scaleUpDuration, _scaleUpTime);
}

void ResourceCollectorUI::PlayCollectEndAnimation() {
    const IValueCollector* collector = _collector.Get();
    // Without this, an end event that follows the completion would replace the shrink to 0 and
    // bring the object back to scale 1.
    if (collector && collector->IsCollected()) return;
    ScaleTo(1, _scaleDownDuration, _scaleDownEase);
}

void ResourceCollectorUI::PlayCollectCompleteAnimation() {
    ScaleTo(0, _disappearDuration, _disappearEase);
}
