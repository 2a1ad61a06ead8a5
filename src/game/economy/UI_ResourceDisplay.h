#pragma once
// The HUD counter of one resource: its icon and its amount, abbreviated ("1.5K"), with a short punch
// of the amount each time it changes.
#include <string>

#include "game/economy/Resource.h"
#include "platform/core/Component.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class UI_ResourceDisplay : public platform::Behaviour {
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void DisplayResourceAmount(int amount);
    void UpdateResourceText(int amount);
    // From the beginning, delay included; a punch still playing is cut off.
    void PlayScaleAnimation();

    static void Describe(platform::TypeBuilder<UI_ResourceDisplay>& t);

private:
    platform::Ref<Resource> _resource;
    platform::Ref<platform::Image> _iconImage;
    platform::Ref<platform::TextLabel> _amountText;
    std::string _numberFormat = "#.##";
    float _force = 0.2f;
    float _duration = 0.1f;
    platform::Tween _scaleTween;
};
