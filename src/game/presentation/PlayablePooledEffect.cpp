/*
 * Plays its clip as a one-shot through an audio source secured in Awake, then adds the haptic tap
 * if enabled.
 */
#include "game/presentation/PlayablePooledEffect.h"

#include "platform/audio/Haptics.h"

void PlayablePooledEffect::Awake() {
    PlayablePooledObject::Awake();
    platform::AudioSource* source = GetComponent<platform::AudioSource>();
    if (!source) source = &GetSceneObject().AddComponent<platform::AudioSource>();
    source->SetPlayOnAwake(false);
    _source.Reset(source);
}

void PlayablePooledEffect::Play() {
    platform::AudioSource* source = _source.Get();
    if (platform::AudioClip* clip = _clip.Get(); clip && source) source->PlayOneShot(clip);
    // The tap does not depend on the sound, so it comes even without a clip.
    if (_haptic) platform::Haptics::LightTap();
}
