#pragma once
// A sound. Clips are configuration assets named in data ({"type": "AudioClip", "name": "coin",
// "length": 0.25, "synth": "cash"}); `synth` names the recipe our sounds are synthesised from, and the
// mixer plays the file tools/synth-sounds made of it (assets/audio/cash.wav), or nothing without one.
// Headless only the length matters: it says how long a source plays, so it is the file's length.
#include <string>

#include "platform/core/Asset.h"

namespace platform {

template <class T>
class TypeBuilder;

class AudioClip : public Asset {
public:
    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds < 0 ? 0 : seconds; }
    const std::string& Synth() const { return _synth; }
    void SetSynth(std::string recipe) { _synth = std::move(recipe); }

    static void Describe(TypeBuilder<AudioClip>& t);

private:
    float _length = 1;
    std::string _synth;
};

}  // namespace platform
