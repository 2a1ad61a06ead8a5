#pragma once
// Vibration in a window: the game's light tap (Haptics::LightTap) felt through a game controller that
// can rumble or, failing that, a haptic device that can. Made once a window is open; while it lives it
// is the Haptics backend. Most desktops have neither: then it finds nothing, says so at debug level
// only, and every tap stays a count, as headless.
//
// SDL stays out of this header.
#include <string>

#include "platform/audio/Haptics.h"

namespace platform {

class SdlHaptics {
public:
    // How strong and how long a light tap is: a short, soft buzz, like a phone's key tap.
    static constexpr float kLightStrength = 0.35f;
    static constexpr unsigned kLightMilliseconds = 40;

    SdlHaptics();
    ~SdlHaptics();
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Whether a device was found that a tap moves.
    bool HasDevice() const { return _controller || _haptic; }
    // The device's name, empty without one.
    const std::string& DeviceName() const { return _name; }

private:
    void Play(HapticKind kind);

    void* _controller = nullptr;  // SDL_GameController
    void* _haptic = nullptr;      // SDL_Haptic
    bool _subsystems = false;
    std::string _name;
};

}  // namespace platform
