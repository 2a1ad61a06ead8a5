#pragma once
// The device's vibration. Headless (and on desktop) nothing moves; every pulse is counted and the
// last ones kept, so tests can tell a pickup was felt. A platform backend may be set to really buzz.
#include <cstdint>
#include <functional>

#include "platform/audio/RecentLog.h"

namespace platform {

enum class HapticKind { LightTap };

class Haptics {
public:
    struct Record {
        HapticKind kind = HapticKind::LightTap;
        uint64_t frame = 0;
    };

    static void LightTap();

    // Off: pulses are neither sent nor counted (the player's setting).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetBackend(std::function<void(HapticKind)> backend);

    static uint64_t Count();
    static const RecentLog<Record>& Recent();
    static void Clear();
};

}  // namespace platform
