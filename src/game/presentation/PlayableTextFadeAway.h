#pragma once
// A floating text ("+5" above the officer) that rises and fades out.
#include <string>

#include "game/presentation/PlayablePooledObject.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"

class PlayableTextFadeAway : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<PlayableTextFadeAway>& t);

    // Handed out at full alpha, however far it faded last time.
    void Spawn() override;
    // A rise kept from one hand-out must not move the object during the next one.
    void Despawn() override;

    // Rises by _movementY and fades to _minAlpha, both over _duration.
    void Play() override;
    void Play(const platform::Vec3& worldPos);
    void Play(const platform::Vec3& worldPos, const std::string& text);
    void Play(const platform::Vec3& worldPos, const std::string& text, const platform::Color& color);

    platform::TextLabel* Text() const { return _text.Get(); }

protected:
    platform::Ref<platform::TextLabel> _text;
    float _movementY = 1;
    float _duration = 1;
    float _minAlpha = 0;
    float _maxAlpha = 1;
    platform::Ease _ease = platform::Ease::Linear;

private:
    platform::Sequence _sequence;
};
