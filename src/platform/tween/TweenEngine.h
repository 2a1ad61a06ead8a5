#pragma once
// The tween engine: one per Engine, made on first use. It keeps every tween in preallocated pools and
// advances them in the frame's tween phase (after the Update hooks, before routines resume), which is
// where their callbacks run. Nothing is allocated per frame once the pools are big enough.
#include <cstdint>
#include <memory>

namespace platform {

namespace detail {
struct TweenAccess;
}

class TweenEngine {
public:
    // The tween engine of the running Engine: created and hooked into its frame on first use, torn
    // down with that Engine. With no Engine, a detached one that advances only when Update is called.
    static TweenEngine& Get();
    static TweenEngine* CurrentOrNull();

    static constexpr int kDefaultTweenCapacity = 512;
    static constexpr int kDefaultSequenceCapacity = 128;

    TweenEngine();
    ~TweenEngine();  // drops every tween without running callbacks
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
    std::unique_ptr<Impl> _impl;
    uint32_t _serial;
};

inline TweenEngine& Tweens() {
    return TweenEngine::Get();
}

}  // namespace platform
