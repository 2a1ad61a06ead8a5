#pragma once
// How far a long headless run has come. On a terminal one line is redrawn in place about four times
// a second of wall time (game time, simulated frames per second, money held); in a log file or a pipe
// a plain log line marks every tenth of the run instead, so the file stays readable.
#include <chrono>
#include <cstdio>

namespace app {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // `totalGameSeconds`: how long the run is meant to last (0 when it has no end). `terminal` is
    // where the line is drawn; null draws none and logs instead.
    ProgressLine(double totalGameSeconds, std::FILE* terminal);
    // The terminal's error stream when it is one, else null.
    static std::FILE* Terminal();

    // After each frame. `now` is the wall clock's reading (tests pass their own).
    void Update(long frame, double gameSeconds, Clock::time_point now = Clock::now());
    // Draws the line a last time and ends it, so what is printed next starts on a line of its own.
    void Finish(Clock::time_point now = Clock::now());

private:
    void Draw(long frame, double gameSeconds, Clock::time_point now);

    double _totalGameSeconds;
    std::FILE* _terminal;
    bool _drawn = false;
    Clock::time_point _lastDraw{};
    long _lastDrawFrame = 0;
    long _frame = 0;
    double _gameSeconds = 0;
    double _nextLogAt;
};

}  // namespace app
