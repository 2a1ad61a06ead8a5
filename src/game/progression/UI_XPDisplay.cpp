/*
 * Shows the XP manager's level and progress, redrawing on its events rather than every frame.
 * OnEnable has to store the manager first, because the update methods that read its level return
 * early without it. Start then draws the current state without animation and prepares the label
 * punches. From there an XP change refreshes text and bar, while a level change also refreshes the
 * level number and empties the bar. OnDisable drops the subscriptions and the manager, and
 * OnDestroy ends the tweens.
 */
#include "game/progression/UI_XPDisplay.h"

#include "game/foundation/KelvoLogger.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "platform/ui/UiTweens.h"

void UI_XPDisplay::Describe(platform::TypeBuilder<UI_XPDisplay>& t) {
    t.Field("_fillIncreaseDuration", &UI_XPDisplay::_fillIncreaseDuration)
        .Field("_fillDecreaseDuration", &UI_XPDisplay::_fillDecreaseDuration)
        .Field("_levelTextScaleDuration", &UI_XPDisplay::_levelTextScaleDuration)
        .Field("_levelTextScale", &UI_XPDisplay::_levelTextScale)
        .Field("_progressTextScaleDuration", &UI_XPDisplay::_progressTextScaleDuration)
        .Field("_progressTextScale", &UI_XPDisplay::_progressTextScale)
        .Field("_xpResource", &UI_XPDisplay::_xpResource, platform::Required)
        .Field("_progressText", &UI_XPDisplay::_progressText, platform::Required)
        .Field("_levelText", &UI_XPDisplay::_levelText, platform::Required)
        .Field("_progressFill", &UI_XPDisplay::_progressFill)
        .Field("_xpDisplayFormatString", &UI_XPDisplay::_xpDisplayFormatString)
        .Field("_maxLevelProgress", &UI_XPDisplay::_maxLevelProgress)
        .Field("_maxLevelText", &UI_XPDisplay::_maxLevelText)
        .Field("_xpChangeEvent", &UI_XPDisplay::_xpChangeEvent)
        .Field("_levelChangeEvent", &UI_XPDisplay::_levelChangeEvent);
}

void UI_XPDisplay::OnEnable() {
    XPManager* xp = XPManager::Instance();
    if (!xp) {
        KelvoLogger::Warning("UI_XPDisplay found no XPManager to show", &GetSceneObject());
        return;
    }
    _manager.Reset(xp);
    // The scene event's address serves as the key of this subscription, because a lambda could not
    // be named again when OnDisable removes it.
    xp->OnXpChange.Subscribe(this, &_xpChangeEvent, [this] { _xpChangeEvent.Invoke(); });
    xp->OnLevelChange.Subscribe(this, &_levelChangeEvent, [this] { _levelChangeEvent.Invoke(); });
    xp->OnXpChange.Subscribe(this, &UI_XPDisplay::OnXpChanged);
    xp->OnLevelChange.Subscribe(this, &UI_XPDisplay::OnLevelChanged);
}

void UI_XPDisplay::Start() {
    UpdateProgressDisplay(true);
    UpdateLevelText(true);
    // Prepared once and replayed from the start on every change, so a burst of changes restarts one
    // punch instead of stacking punches on the label's scale.
    if (platform::TextLabel* level = _levelText.Get()) {
        _levelTextScaleTween =
            platform::DOPunchScale(level->GetTransform(), _levelTextScale, _levelTextScaleDuration, 10, 1);
        // With auto-kill on, the tween would be disposed of after its first run, leaving nothing
        // for later changes to restart.
        _levelTextScaleTween.SetAutoKill(false);
        // Without the pause the label would punch as soon as the tween is created, before anything
        // has changed.
        _levelTextScaleTween.Pause();
    }
    if (platform::TextLabel* progress = _progressText.Get()) {
        _progressTextScaleTween = platform::DOPunchScale(progress->GetTransform(), _progressTextScale,
                                                         _progressTextScaleDuration, 10, 1);
        _progressTextScaleTween.SetAutoKill(false);
        _progressTextScaleTween.Pause();
    }
}

void UI_XPDisplay::OnDisable() {
    XPManager* xp = _manager.Get();
    // The local pointer still serves the unsubscribing below. With the reference empty, later
    // update calls find no manager until the next OnEnable.
    _manager.Reset();
    if (!xp) return;
    xp->OnXpChange.Unsubscribe(this, &_xpChangeEvent);
    xp->OnLevelChange.Unsubscribe(this, &_levelChangeEvent);
    xp->OnXpChange.Unsubscribe(this, &UI_XPDisplay::OnXpChanged);
    xp->OnLevelChange.Unsubscribe(this, &UI_XPDisplay::OnLevelChanged);
}

void UI_XPDisplay::OnDestroy() {
    // Kept tweens never dispose of themselves.
    _levelTextScaleTween.Kill();
    _progressTextScaleTween.Kill();
    _fillTween.Kill();
}

std::string UI_XPDisplay::XpLevelIndexToLevelText(int index) {
    // Widened before adding, so that the largest int index cannot overflow. Index 0 gives "1".
    return std::to_string(static_cast<long long>(index) + 1);
}

void UI_XPDisplay::UpdateLevelText(const std::string& text, bool initial) {
    if (platform::TextLabel* label = _levelText.Get()) label->SetText(text);
    // The tween is inactive before Start has prepared it and when there is no label, in which case
    // only the text is set.
    if (initial || !_levelTextScaleTween.IsActive()) return;
    _levelTextScaleTween.Restart(true);
    _levelTextScaleTween.Play();
}

void UI_XPDisplay::UpdateProgressText(const std::string& text, bool initial) {
    if (platform::TextLabel* label = _progressText.Get()) label->SetText(text);
    const XPManager* xp = _manager.Get();
    // At the last level the text stays the same while XP may keep coming in, so a punch would mark
    // a change that nobody can see.
    if (initial || (xp && xp->IsLastLevel()) || !_progressTextScaleTween.IsActive()) return;
    _progressTextScaleTween.Restart(true);
    _progressTextScaleTween.Play();
}

void UI_XPDisplay::UpdateProgressFill(float fillAmount, bool instant) {
    platform::Image* fill = _progressFill.Get();
    if (!fill) return;
    // Needed before an instant change as well: a running tween would overwrite the value set here
    // on its next step.
    _fillTween.Kill();
    if (instant) {
        fill->SetFillAmount(fillAmount);
        return;
    }
    // The direction is judged from the fill on screen at this moment, not from the previous goal,
    // so a change arriving in mid-animation still gets the fitting duration. An equal fill takes
    // the decrease duration.
    const float duration = fill->FillAmount() < fillAmount ? _fillIncreaseDuration : _fillDecreaseDuration;
    _fillTween = platform::DOFillAmount(*fill, fillAmount, duration);
}

void UI_XPDisplay::UpdateProgressDisplay(bool initial) {
    const XPManager* xp = _manager.Get();
    if (!xp) return;
    const XPManager::LevelData* current = xp->GetCurrentLevelData();
    const XPManager::LevelData* next = xp->GetNextLevelData();
    // The manager's level queries are virtual and can return null, so both levels are tested
    // besides IsLastLevel before their thresholds are read.
    if (xp->IsLastLevel() || !current || !next) {
        UpdateProgressText(_maxLevelText, initial);
        UpdateProgressFill(_maxLevelProgress, initial);
        return;
    }
    // In 64 bits: thresholds and amounts are ints, their differences need not be.
    const long long gained = static_cast<long long>(XpAmount()) - current->XpThreshold;
    const long long needed = static_cast<long long>(next->XpThreshold) - current->XpThreshold;
    UpdateProgressText(UI_StatUpgradeItem::FormatText(_xpDisplayFormatString, std::to_string(gained),
                                                      std::to_string(needed)),
                       initial);
    // Doubles hold these differences exactly, so rounding to float happens only once, on the
    // finished ratio.
    UpdateProgressFill(static_cast<float>(static_cast<double>(gained) / static_cast<double>(needed)),
                       initial);
}

void UI_XPDisplay::UpdateLevelText(bool initial) {
    const XPManager* xp = _manager.Get();
    if (!xp) return;
    UpdateLevelText(XpLevelIndexToLevelText(xp->CurrentLevelIndex()), initial);
}

void UI_XPDisplay::OnXpChanged() {
    UpdateProgressDisplay(false);
}

void UI_XPDisplay::OnLevelChanged() {
    UpdateLevelText(false);
    // The bar is emptied before the new progress is drawn, so that it rises from zero. Going
    // straight from 0.9 to 0.2 would look like a loss of XP and use the decrease duration.
    UpdateProgressFill(0, true);
    UpdateProgressDisplay(false);
}

int UI_XPDisplay::XpAmount() const {
    const Resource* xp = _xpResource.Get();
    // A missing resource counts as zero XP.
    return xp ? xp->Amount() : 0;
}
