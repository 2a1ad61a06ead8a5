/*
 * Runs the warning as a chain of tweens on the panel's scale: TextPopUp grows it to 1, Shown
 * shrinks it to 0 after a delay, and Closed ends the cycle. Each step starts from the completion
 * of the one before, with 0.7 + 1.2 + 0.3 = 2.2 seconds in all at the default values.
 */
#include "game/vehicles/CarWarning_UI.h"

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableManager.h"
#include "platform/tween/Tween.h"

void CarWarning_UI::Describe(platform::TypeBuilder<CarWarning_UI>& t) {
    t.Field("_UI", &CarWarning_UI::_UI)
        .Field("_scaleUpDuration", &CarWarning_UI::_scaleUpDuration, platform::FieldRange{0, 3600})
        .Field("_delay", &CarWarning_UI::_delay, platform::FieldRange{0, 3600})
        .Field("_scaleDownDuration", &CarWarning_UI::_scaleDownDuration, platform::FieldRange{0, 3600})
        .Field("OnTextPopUp", &CarWarning_UI::OnTextPopUp)
        .Field("OnTextClose", &CarWarning_UI::OnTextClose)
        .Operation("TextPopUp", &CarWarning_UI::TextPopUp);
}

void CarWarning_UI::Awake() {
    if (platform::Transform* ui = _UI.Get()) {
        // Scale 0 hides the panel without deactivating it and gives the first pop-up its starting
        // size.
        ui->SetLocalScale(platform::Vec3(0));
    } else {
        KelvoLogger::Warning("The car's warning has no panel to show.", &GetSceneObject());
    }
}

void CarWarning_UI::TextPopUp() {
    platform::Transform* ui = _UI.Get();
    // A warning already on its way up, showing or shrinking is the one the player sees.
    if (!ui || platform::IsTweening(ui)) return;
    platform::DOScale(*ui, 1.0f, _scaleUpDuration)
        .SetEase(platform::Ease::OutBounce)
        .OnComplete([self = platform::Ref<CarWarning_UI>(this)] {
            if (CarWarning_UI* w = self.Get()) w->Shown();
        });
}

void CarWarning_UI::Shown() {
    // Raised at full size, not when the growth starts.
    OnTextPopUp.Invoke();
    platform::Transform* ui = _UI.Get();
    // Without a panel the chain ends here, and OnTextClose is not raised.
    if (!ui) return;
    platform::DOScale(*ui, 0.0f, _scaleDownDuration)
        .SetEase(platform::Ease::OutQuad)
        .SetDelay(_delay)
        .OnComplete([self = platform::Ref<CarWarning_UI>(this)] {
            if (CarWarning_UI* w = self.Get()) w->Closed();
        });
}

void CarWarning_UI::Closed() {
    if (platform::Transform* ui = _UI.Get())
        PlayableManager::PlayAtPosition("fx_shield_pickup", ui->Position());
    OnTextClose.Invoke();
}
