#pragma once
// The game's shared random numbers. One seeded stream for everything, so a headless run with the
// same seed and the same inputs plays out the same way; call InitState to reseed.
#include "platform/math/Math.h"

#include <array>
#include <cstdint>

namespace platform {

class Random {
public:
    // The generator's full state, for saving a stream and resuming it later.
    struct State {
        std::array<uint32_t, 4> words{};
        bool operator==(const State&) const = default;
    };

    // The seed in use before any InitState call.
    static constexpr uint32_t kDefaultSeed = 0x5EED5EEDu;

    static void InitState(uint32_t seed);
    static State GetState();
    // An all-zero state (which would only ever give zeros) reseeds with kDefaultSeed instead.
    static void SetState(const State& state);

    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform between min and max, both included; the bounds may come in either order.
    static float Range(float min, float max);
    // Uniform integer in [min, maxExclusive). min when the two are equal; when maxExclusive < min the
    // roles mirror and the result lies in (maxExclusive, min].
    static int Range(int min, int maxExclusive);
    // Uniform over the area of the unit disc / the volume of the unit ball.
    static Vec2 InsideUnitCircle();
    static Vec3 InsideUnitSphere();
    // Uniform direction.
    static Vec3 OnUnitSphere();
};

// Milliseconds since boot from the steady clock: never jumps when the wall clock is changed.
uint64_t TickCountMs();

}  // namespace platform
