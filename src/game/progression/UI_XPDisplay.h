#pragma once
// The HUD's experience bar: the level number, the progress towards the next level as text ("80/150")
// and as a filling bar. The bar animates towards each new progress; a level-up empties it at once and
// lets it grow to the new level's progress. The labels punch when they change.
//
// It also passes the manager's two events on as scene events, so the scene can hang sounds and
// effects on them.
#include <string>

#include "game/economy/Resource.h"
#include "game/progression/XPManager.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class UI_XPDisplay : public platform::Behaviour {
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The level number shown for a level index: "1" for the first level.
    virtual std::string XpLevelIndexToLevelText(int index);
    virtual void UpdateLevelText(const std::string& text, bool initial);
    virtual void UpdateProgressText(const std::string& text, bool initial);
    virtual void UpdateProgressFill(float fillAmount, bool instant);

    // Text and bar from the XP amount and the manager's level; `initial` shows them without animation.
    void UpdateProgressDisplay(bool initial);
    void UpdateLevelText(bool initial);

    static void Describe(platform::TypeBuilder<UI_XPDisplay>& t);

private:
    void OnXpChanged();
    void OnLevelChanged();
    int XpAmount() const;

    float _fillIncreaseDuration = 0.1f;
    float _fillDecreaseDuration = 0.25f;
    float _levelTextScaleDuration = 0.25f;
    platform::Vec3 _levelTextScale{0.1f, 0.1f, 0.1f};
    float _progressTextScaleDuration = 0.25f;
    platform::Vec3 _progressTextScale{0.1f, 0.1f, 0.1f};
    platform::Ref<Resource> _xpResource;
    platform::Ref<platform::TextLabel> _progressText;
    platform::Ref<platform::TextLabel> _levelText;
    platform::Ref<platform::Image> _progressFill;
    std::string _xpDisplayFormatString = "{0}/{1}";
    float _maxLevelProgress = 1;
    std::string _maxLevelText = "Max Level";
    platform::SceneEvent<> _xpChangeEvent;
    platform::SceneEvent<> _levelChangeEvent;
    platform::Tween _progressTextScaleTween;
    platform::Tween _levelTextScaleTween;
    // The bar's animation under way: a new one replaces it, or the older one (a slower shrink, say)
    // would go on writing its own goal over the newer one's.
    platform::Tween _fillTween;
    // The manager subscribed to, so the subscriptions go from the same one they were made on.
    platform::Ref<XPManager> _manager;
};
