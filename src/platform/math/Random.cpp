#include "platform/math/Random.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

// xoshiro128**: small state, fast, and good enough statistically for gameplay. A mutex keeps the
// stream sound if a worker thread draws too; uncontended it costs next to nothing.
struct Generator {
    std::mutex mutex;
    std::array<uint32_t, 4> s{};

    Generator() { Seed(Random::kDefaultSeed); }

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    // splitmix32 spreads one seed over the four state words, so nearby seeds give unrelated streams
    // and no seed yields the all-zero state.
    void Seed(uint32_t seed) {
        uint32_t z = seed;
        for (auto& word : s) {
            z += 0x9E3779B9u;
            uint32_t x = z;
            x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
            x = (x ^ (x >> 13)) * 0xC2B2AE35u;
            word = x ^ (x >> 16);
        }
        if (s == std::array<uint32_t, 4>{}) s[0] = 1;
    }

    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }

    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }
    float Signed() { return Unit() * 2.0f - 1.0f; }

    // Uniform in [0, span) without modulo bias: rejects the few low values that would over-weight
    // part of the range.
    uint32_t Below(uint32_t span) {
        const uint32_t threshold = (0u - span) % span;
        for (;;) {
            const uint32_t r = Next();
            if (r >= threshold) return r % span;
        }
    }
};

Generator& Gen() {
    static Generator generator;
    return generator;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    g.Seed(seed);
}

Random::State Random::GetState() {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    return State{g.s};
}

void Random::SetState(const State& state) {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    if (state.words == std::array<uint32_t, 4>{}) {
        g.Seed(kDefaultSeed);
    } else {
        g.s = state.words;
    }
}

float Random::Value() {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    return g.Unit();
}

float Random::Range(float min, float max) {
    const float u = Value();
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    // Rounding in the lerp could step a hair past a bound that is promised to be inclusive.
    return Clamp(min + (max - min) * u, lo, hi);
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    // The span is computed in 64 bits: INT_MIN..INT_MAX does not fit an int.
    if (maxExclusive > min) {
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
        return static_cast<int>(static_cast<int64_t>(min) + g.Below(span));
    }
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(min) - maxExclusive);
    return static_cast<int>(static_cast<int64_t>(min) - g.Below(span));
}

Vec2 Random::InsideUnitCircle() {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    for (;;) {
        const Vec2 p{g.Signed(), g.Signed()};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::InsideUnitSphere() {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    for (;;) {
        const Vec3 p{g.Signed(), g.Signed(), g.Signed()};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    Generator& g = Gen();
    std::lock_guard lock(g.mutex);
    for (;;) {
        // Points of the ball, pushed out to its surface, are uniform in direction; points too near
        // the centre would lose precision when normalised.
        const Vec3 p{g.Signed(), g.Signed(), g.Signed()};
        const float sq = glm::dot(p, p);
        if (sq <= 1.0f && sq > 1e-4f) return p / std::sqrt(sq);
    }
}

uint64_t TickCountMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace platform
