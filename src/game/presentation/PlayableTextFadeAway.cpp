/*
 * Animates a pooled label with two tweens, one for height and one for alpha, held in a single
 * sequence. Spawn restores the alpha, Play builds the sequence, and Despawn kills it before the
 * object is stored. The longer Play overloads set colour, text and position in turn, then end in
 * the plain Play.
 */
#include "game/presentation/PlayableTextFadeAway.h"

#include "game/foundation/KelvoLogger.h"

void PlayableTextFadeAway::Describe(platform::TypeBuilder<PlayableTextFadeAway>& t) {
    t.Base<PlayablePooledObject>()
        .Field("_text", &PlayableTextFadeAway::_text, platform::Required)
        .Field("_movementY", &PlayableTextFadeAway::_movementY)
        .Field("_duration", &PlayableTextFadeAway::_duration)
        .Field("_minAlpha", &PlayableTextFadeAway::_minAlpha)
        .Field("_maxAlpha", &PlayableTextFadeAway::_maxAlpha)
        .Field("_ease", &PlayableTextFadeAway::_ease);
}

void PlayableTextFadeAway::Spawn() {
    PlayablePooledObject::Spawn();
    if (platform::TextLabel* text = _text.Get()) text->SetAlpha(_maxAlpha);
}

void PlayableTextFadeAway::Despawn() {
    _sequence.Kill();
    PlayablePooledObject::Despawn();
}

void PlayableTextFadeAway::Play() {
    platform::TextLabel* text = _text.Get();
    if (!text) {
        KelvoLogger::Warning("PlayableTextFadeAway has no text label.", &GetSceneObject());
        return;
    }
    // A replay before the last one ends would otherwise leave two rises writing the same height.
    _sequence.Kill();
    platform::Transform& own = GetTransform();
    // The end height counts from where the object is now, so it must be positioned first: at y 2
    // with _movementY 1 it rises to 3.
    const float targetY = own.Position().y + _movementY;
    platform::Tween rise = platform::DOFloat(
        own.GetSceneObject(), [&own] { return own.Position().y; },
        [&own](float y) {
            platform::Vec3 p = own.Position();
            p.y = y;
            own.SetPosition(p);
        },
        targetY, _duration);
    // Only the rise takes _ease; no ease is set on the fade.
    rise.SetEase(_ease);
    // The fade's callbacks hold a reference they can test, so a label that is gone is skipped.
    platform::Ref<platform::TextLabel> label(text);
    platform::Tween fade = platform::DOFloat(
        *text, [label] { return label ? label->Alpha() : 0.0f; },
        [label](float a) {
            if (label) label->SetAlpha(a);
        },
        _minAlpha, _duration);
    _sequence = platform::NewSequence();
    // Join runs the fade alongside the rise, so the sequence lasts one _duration and not two.
    _sequence.Append(rise).Join(fade);
}

void PlayableTextFadeAway::Play(const platform::Vec3& worldPos) {
    GetTransform().SetPosition(worldPos);
    Play();
}

void PlayableTextFadeAway::Play(const platform::Vec3& worldPos, const std::string& text) {
    if (platform::TextLabel* label = _text.Get()) label->SetText(text);
    Play(worldPos);
}

void PlayableTextFadeAway::Play(const platform::Vec3& worldPos, const std::string& text,
                                const platform::Color& color) {
    if (platform::TextLabel* label = _text.Get()) label->SetColor(color);
    Play(worldPos, text);
}
