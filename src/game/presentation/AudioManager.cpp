/*
 * Plays clips by name through one shared audio source, which Awake finds or adds. While muteAll is
 * set, PlayAudio returns before the lookup, so even an unknown name logs nothing.
 */
#include "game/presentation/AudioManager.h"

#include "game/foundation/KelvoLogger.h"

void AudioManager::Awake() {
    Base::Awake();
    platform::AudioSource* source = GetComponent<platform::AudioSource>();
    if (!source) {
        source = &GetSceneObject().AddComponent<platform::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    _audioSource.Reset(source);
}

void AudioManager::PlayAudio(const std::string& audioName) {
    if (muteAll) return;
    for (const AudioManagerClip& entry : audioClips) {
        if (entry.audioName != audioName) continue;
        platform::AudioSource* source = _audioSource.Get();
        if (!source) return;
        // The volume belongs to the shared source, not to this clip alone, and stays until the
        // next played entry sets its own.
        source->SetVolume(entry.volume);
        source->PlayOneShot(entry.clip.Get());
        return;
    }
    KelvoLogger::Error("AUDIO NOT FOUND!");
}
