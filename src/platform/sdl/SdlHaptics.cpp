/*
 * Finds one SDL device that can rumble and makes it the Haptics backend for as long as the object
 * lives. The constructor keeps the first controller with rumble, tries haptic devices if there was
 * none, then registers a callback to Play, which gives the same short buzz whatever the kind. The
 * destructor takes this down in reverse: backend, device, subsystems.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        log::Debug("no vibration: {}", SDL_GetError());
        return;
    }
    // Set only after a successful start, so the destructor quits the subsystems exactly when they
    // were started, device or not.
    _subsystems = true;
    // A controller first: its rumble is what a player holding one feels.
    for (int i = 0; i < SDL_NumJoysticks() && !HasDevice(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            _controller = pad;
            const char* name = SDL_GameControllerName(pad);
            _name = name ? name : "game controller";
        } else {
            SDL_GameControllerClose(pad);
        }
    }
    for (int i = 0; i < SDL_NumHaptics() && !HasDevice(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            _haptic = device;
            const char* name = SDL_HapticName(i);
            _name = name ? name : "haptic device";
        } else {
            SDL_HapticClose(device);
        }
    }
    if (!HasDevice()) {
        log::Debug("no vibration: no controller or haptic device that rumbles");
        return;
    }
    log::Info("Vibration: through '{}'", _name);
    // The callback holds this, so the object must stay alive while registered; the destructor
    // clears the backend before closing the device it uses.
    Haptics::SetBackend([this](HapticKind kind) { Play(kind); });
}

SdlHaptics::~SdlHaptics() {
    if (HasDevice()) Haptics::SetBackend(nullptr);
    if (_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(_controller));
    if (_haptic) SDL_HapticClose(static_cast<SDL_Haptic*>(_haptic));
    if (_subsystems) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(HapticKind) {
    // A device unplugged mid-run fails its call; that is nothing the player needs to hear about.
    if (_controller) {
        // SDL takes 16-bit motor strengths: 0.35 * 65535 = 22937.25, cut to 22937.
        const auto strength = static_cast<Uint16>(kLightStrength * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(_controller), strength, strength,
                                 kLightMilliseconds);
    } else if (_haptic) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_haptic), kLightStrength, kLightMilliseconds);
    }
}

}  // namespace platform
