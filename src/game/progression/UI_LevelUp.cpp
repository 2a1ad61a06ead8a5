/*
 * Replays the level-up banner whenever the XP manager reports a level change, from the
 * subscription made at start until destruction, which removes it from the same remembered manager.
 */
#include "game/progression/UI_LevelUp.h"

#include "game/foundation/KelvoLogger.h"

void UI_LevelUp::Start() {
    XPManager* xp = XPManager::Instance();
    if (!xp) {
        KelvoLogger::Warning("UI_LevelUp found no XPManager: the banner never shows", &GetSceneObject());
        return;
    }
    _manager.Reset(xp);
    xp->OnLevelChange.Subscribe(this, &UI_LevelUp::PlayAnimation);
}

void UI_LevelUp::OnDestroy() {
    if (XPManager* xp = _manager.Get()) xp->OnLevelChange.Unsubscribe(this, &UI_LevelUp::PlayAnimation);
    _manager.Reset();
}

void UI_LevelUp::PlayAnimation() {
    GetSceneObject().SetActive(true);
    if (platform::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(1);
    platform::Animator* animator = _levelUpAnimator.Get();
    if (!animator) return;
    // An animator that is already enabled would not begin again by itself, so its state is played
    // by name.
    if (animator->IsEnabled()) {
        animator->Play("Start");
    } else {
        // Enabling it starts its default state, which is the banner's animation.
        animator->SetEnabled(true);
    }
}
