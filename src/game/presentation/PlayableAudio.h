#pragma once
// A pooled sound that plays its audio source's own clip.
#include "game/presentation/PlayablePooledObject.h"
#include "platform/audio/AudioSource.h"

class PlayableAudio : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<PlayableAudio>& t) { t.Base<PlayablePooledObject>(); }

    void Create() override;
    void Play() override;

protected:
    platform::Ref<platform::AudioSource> _source;
};
