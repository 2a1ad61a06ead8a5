#pragma once
// The frame's clocks, read by game code as Time::DeltaTime() and the like. The Engine owns them: it is
// their only writer, resets them when it is made and again when it goes (so no clock, time scale
// included, outlives the Engine that ran it), and advances them at the start of each frame. They stay
// static reads because there is exactly one Engine at a time and every frame reads them many times.
#include <cstdint>

namespace platform {

class Time {
public:
    // Scaled frame time, clamped so a long stall never becomes one giant step.
    static float DeltaTime() { return static_cast<float>(_s.deltaTime); }
    static float UnscaledDeltaTime() { return static_cast<float>(_s.unscaledDeltaTime); }
    static float FixedDeltaTime() { return static_cast<float>(_s.fixedDeltaTime); }
    // Game time: the sum of scaled frame times.
    static float GameTime() { return static_cast<float>(_s.time); }
    static double GameTimeDouble() { return _s.time; }
    static float UnscaledTime() { return static_cast<float>(_s.unscaledTime); }
    static float RealtimeSinceStartup() { return static_cast<float>(_s.realtimeSinceStartup); }
    static double RealtimeSinceStartupDouble() { return _s.realtimeSinceStartup; }
    static uint64_t FrameCount() { return _s.frameCount; }
    static float TimeScale() { return static_cast<float>(_s.timeScale); }
    static void SetTimeScale(float scale) { _s.timeScale = scale < 0 ? 0 : scale; }
    static bool InFixedStep() { return _s.inFixedStep; }

    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    struct State {
        double deltaTime = 0;
        double unscaledDeltaTime = 0;
        double fixedDeltaTime = 0.02;
        double time = 0;
        double unscaledTime = 0;
        double realtimeSinceStartup = 0;
        double timeScale = 1;
        double fixedTime = 0;
        uint64_t frameCount = 0;
        bool inFixedStep = false;
    };

private:
    friend class Engine;
    static State _s;
};

}  // namespace platform
