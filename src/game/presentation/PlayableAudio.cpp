/*
 * Caches the object's audio source once at creation, so playing only has to start it; without a
 * source, playing does nothing.
 */
#include "game/presentation/PlayableAudio.h"

#include "game/foundation/KelvoLogger.h"

void PlayableAudio::Create() {
    PlayablePooledObject::Create();
    _source.Reset(GetComponent<platform::AudioSource>());
    if (!_source) {
        KelvoLogger::Warning("PlayableAudio has no audio source on its object.", &GetSceneObject());
    }
}

void PlayableAudio::Play() {
    if (platform::AudioSource* source = _source.Get()) source->Play();
}
