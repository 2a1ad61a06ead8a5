#pragma once
// The display of a purchase pad, on the collector's own object: a fill showing the share of the price
// already paid, a text with the amount still missing, and a scaled object (the pad's ring or sign)
// that grows while someone pays, shrinks back when they leave and shrinks to nothing on completion.
// Text and fill follow the value that has landed, not the notes still flying: they move note by note.
#include "game/economy/IValueCollector.h"
#include "platform/core/Component.h"
#include "platform/math/Ease.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class ResourceCollectorUI : public platform::Behaviour {
public:
    // Finds the collector on this object.
    void Awake() override;
    // Subscribes once (for the collector's lifetime, which is this object's) and shows the progress.
    void Start() override;
    void OnDestroy() override;

    // Text and fill at once.
    void InitializeVisuals();
    void UpdateVisuals(bool animate);
    void UpdateResourceAmountText();
    void UpdateFillAmount(bool animate);

    void PlayCollectStartAnimation();
    // Skipped once the price is paid: the completion's shrink to nothing takes over.
    void PlayCollectEndAnimation();
    void PlayCollectCompleteAnimation();

    static void Describe(platform::TypeBuilder<ResourceCollectorUI>& t);

private:
    void OnCollectAmountChanged(int);
    // One scale tween at a time: a new one replaces the one still running, so a ring that is still
    // growing when the purchase completes does not grow back after it has vanished.
    void ScaleTo(float scale, float duration, platform::Ease ease);

    platform::Ref<platform::Image> _fillImage;
    platform::Ref<platform::TextLabel> _remainingAmountText;
    platform::Ref<platform::Transform> _collectingScaledObject;
    float _fillDuration = 0;
    float _scale = 1.1f;
    float _scaleUpDuration = 0.5f;
    platform::Ease _scaleUpTime = platform::Ease::Linear;
    float _scaleDownDuration = 0.5f;
    platform::Ease _scaleDownEase = platform::Ease::Linear;
    float _disappearDuration = 0.5f;
    platform::Ease _disappearEase = platform::Ease::Linear;
    platform::Ref<IValueCollector> _collector;

    platform::Tween _fillTween;
    platform::Tween _scaleTween;
};
