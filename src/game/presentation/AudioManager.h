#pragma once
// Named sound clips played on one shared audio source, for scene events ("PlayAudio" with a name).
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeRegistry.h"

struct AudioManagerClip {
    std::string audioName;
    platform::Ref<platform::AudioClip> clip;
    float volume = 0.5f;  // 0..1

    static void Describe(platform::TypeBuilder<AudioManagerClip>& t) {
        t.Field("audioName", &AudioManagerClip::audioName)
            .Field("clip", &AudioManagerClip::clip)
            .Field("volume", &AudioManagerClip::volume);
    }
};

class AudioManager : public Singleton<AudioManager> {
    using Base = Singleton<AudioManager>;

public:
    static void Describe(platform::TypeBuilder<AudioManager>& t) {
        t.Field("muteAll", &AudioManager::muteAll)
            .Field("audioClips", &AudioManager::audioClips)
            .Operation("PlayAudio", &AudioManager::PlayAudio);
    }

    static AudioManager* Instance() { return InstanceOrNull(); }

    // Finds the audio source on this object (adding one when it is missing).
    void Awake() override;

    // The first clip of that exact name, once, over whatever the shared source is playing.
    void PlayAudio(const std::string& audioName);

    bool muteAll = false;
    std::vector<AudioManagerClip> audioClips;

private:
    platform::Ref<platform::AudioSource> _audioSource;
};
