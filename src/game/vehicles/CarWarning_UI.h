#pragma once
// The "you can't take the car now" panel: it bounces up, stays a moment and shrinks away with a puff.
// Asking again while it shows does nothing, so a burst of refusals shows one warning.
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class CarWarning_UI : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarWarning_UI>& t);

    platform::SceneEvent<> OnTextPopUp;
    platform::SceneEvent<> OnTextClose;

    void TextPopUp();

    void Awake() override;

private:
    void Shown();
    void Closed();

    platform::Ref<platform::Transform> _UI;
    float _scaleUpDuration = 0.7f;
    float _delay = 1.2f;
    float _scaleDownDuration = 0.3f;
};
