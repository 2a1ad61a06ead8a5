#pragma once
// The tween engine: one per Engine, one of the systems the Engine owns (see the runtime's installer).
// It keeps every tween in preallocated pools and advances them in the frame's tween phase (after the
// Update hooks, before routines resume), which is where their callbacks run. Nothing is allocated per
// frame once the pools are big enough.
#include <cstdint>
#include <memory>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;

namespace detail {
struct TweenAccess;
}

// Reached as every system is (EngineSystemOf); TryGet() is null for handles read late, at teardown.
class TweenEngine final : public EngineSystemOf<TweenEngine> {
public:
    static constexpr int kDefaultTweenCapacity = 512;
    static constexpr int kDefaultSequenceCapacity = 128;

    // Hooks itself into the engine's tween phase; the hook goes with it.
    explicit TweenEngine(Engine& engine);
    ~TweenEngine() override;  // drops every tween without running callbacks
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Preallocates room for this many tweens and sequences alive at once. The pools grow, with a
    // warning, when the game needs more, so this is a budget rather than a limit. Never shrinks.
    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const;
    int SequenceCapacity() const;

    // One tween step. The Engine's frame calls it with the frame's scaled and unscaled time.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Tweens and sequences not killed yet, those inside sequences included.
    int ActiveCount() const;
    int KillAll(bool complete = false);
    int KillTweensOf(const void* target, bool complete = false);
    bool IsTweening(const void* target, bool onlyPlaying = false) const;

    uint32_t Serial() const { return _serial; }

    struct Impl;  // the pools; defined inside the tween sources

private:
    friend struct detail::TweenAccess;
    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    uint32_t _serial;
    int _frameHook = 0;
};

}  // namespace platform
