#pragma once
// A pooled one-shot sound with an optional haptic tap (a pickup that is heard and felt).
#include "game/presentation/PlayablePooledObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

class PlayablePooledEffect : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<PlayablePooledEffect>& t) {
        t.Base<PlayablePooledObject>()
            .Field("_clip", &PlayablePooledEffect::_clip)
            .Field("_haptic", &PlayablePooledEffect::_haptic);
    }

    // Finds (or, missing, adds) the audio source of this object and keeps it from playing by itself
    // whenever the pooled object is handed out.
    void Awake() override;
    void Play() override;

protected:
    platform::Ref<platform::AudioSource> _source;
    platform::Ref<platform::AudioClip> _clip;
    bool _haptic = false;
};
