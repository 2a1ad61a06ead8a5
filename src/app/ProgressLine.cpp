/*
 * Shows how far a run has come, either as one line redrawn on a terminal or as occasional log
 * lines. Update stores the latest frame and game time on each call, then takes one of the two
 * routes depending on whether a terminal was given. Draw works out the frame rate from the
 * previous draw, and Finish draws the stored values once more before ending the line.
 */
#include "app/ProgressLine.h"

#include <unistd.h>

#include "game/economy/Resource.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"

namespace app {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// Runs shorter than this end before anyone would look at a progress line in a log.
constexpr double kShortRunSeconds = 30;
constexpr double kUnboundedLogEvery = 600;

}  // namespace

// The draw clock starts here, so the first redraw comes at least 250 ms later and its rate covers
// the frames since construction.
ProgressLine::ProgressLine(double totalGameSeconds, std::FILE* terminal)
    : _totalGameSeconds(totalGameSeconds),
      _terminal(terminal),
      _lastDraw(Clock::now()),
      _nextLogAt(totalGameSeconds > 0 ? totalGameSeconds / 10 : kUnboundedLogEvery) {}

std::FILE* ProgressLine::Terminal() {
    return ::isatty(STDERR_FILENO) ? stderr : nullptr;
}

void ProgressLine::Update(long frame, double gameSeconds, Clock::time_point now) {
    _frame = frame;
    _gameSeconds = gameSeconds;
    if (_terminal) {
        if (now - _lastDraw >= kRedrawEvery) Draw(frame, gameSeconds, now);
        return;
    }
    // The 1e-9 absorbs rounding in summed frame times, which could otherwise miss a mark by one
    // frame. A 600 s run logs at 60 s, 120 s and so on.
    if (gameSeconds + 1e-9 < _nextLogAt || (_totalGameSeconds > 0 && _totalGameSeconds <= kShortRunSeconds))
        return;
    if (_totalGameSeconds > 0) {
        platform::log::Info("simulated {:.0f} s of {:.0f} s", gameSeconds, _totalGameSeconds);
        _nextLogAt += _totalGameSeconds / 10;
    } else {
        platform::log::Info("simulated {:.0f} s", gameSeconds);
        _nextLogAt += kUnboundedLogEvery;
    }
}

void ProgressLine::Draw(long frame, double gameSeconds, Clock::time_point now) {
    // The rate covers only the stretch since the last draw; no elapsed time gives 0 instead of a
    // division by zero.
    const double wall = std::chrono::duration<double>(now - _lastDraw).count();
    const double framesPerSecond = wall > 0 ? static_cast<double>(frame - _lastDrawFrame) / wall : 0;
    _lastDraw = now;
    _lastDrawFrame = frame;
    const auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
    // Back to the line's start, the new text, then the rest of the old line cleared.
    if (_totalGameSeconds > 0)
        std::fprintf(_terminal, "\rgame time %.0f s of %.0f s (%.0f%%)", gameSeconds, _totalGameSeconds,
                     100.0 * gameSeconds / _totalGameSeconds);
    else
        std::fprintf(_terminal, "\rgame time %.0f s", gameSeconds);
    std::fprintf(_terminal, " | %.0f frames/s", framesPerSecond);
    if (money) std::fprintf(_terminal, " | money %d", money->Amount());
    std::fputs("\033[K", _terminal);
    std::fflush(_terminal);
    _drawn = true;
}

void ProgressLine::Finish(Clock::time_point now) {
    // Nothing drawn means no line to end, as in log mode or on a second call.
    if (!_drawn) return;
    // Where the run stopped, not where the last redraw happened to be.
    Draw(_frame, _gameSeconds, now);
    std::fputs("\n", _terminal);
    std::fflush(_terminal);
    _drawn = false;
}

}  // namespace app
