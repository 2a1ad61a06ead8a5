#pragma once
// The banner that celebrates a level-up: shown, made opaque and its animation played from the start
// at every level change.
#include "game/progression/XPManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Canvas.h"

class UI_LevelUp : public platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

    void PlayAnimation();

    static void Describe(platform::TypeBuilder<UI_LevelUp>& t) {
        t.Field("_levelUpAnimator", &UI_LevelUp::_levelUpAnimator)
            .Field("_canvasGroup", &UI_LevelUp::_canvasGroup)
            .Operation("PlayAnimation", &UI_LevelUp::PlayAnimation);
    }

private:
    // Its state "Start" is the banner's animation.
    platform::Ref<platform::Animator> _levelUpAnimator;
    platform::Ref<platform::CanvasGroup> _canvasGroup;
    platform::Ref<XPManager> _manager;
};
