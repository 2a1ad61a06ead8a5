#pragma once
// The figures of one run, written as a JSON document when it ends (--report FILE): how long the
// simulation took per frame, in a window how long drawing and showing a frame took and how evenly
// frames followed each other, what the station did (shields, notes, money, purchases), what the city
// did (enemy cars, criminals, prisoners, experience, the stage), how far each object pool grew, what
// a steady frame allocates and how much memory the process held as the run went on. The run loops
// call BeginFrame and EndFrame around every step; the game's own figures are read from the game when
// the document is made.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace app {

// Frame times kept in fixed bins, so a run of millions of frames costs the same few kilobytes as a
// short one and adding a sample never allocates: 1 µs bins up to 10 ms, 100 µs bins up to 1 s, and
// one bin for everything slower. Mean and maximum are exact; a percentile is its bin's middle.
class FrameTimes {
public:
    FrameTimes();
    void Add(double seconds);

    long Count() const { return _count; }
    double MeanMs() const { return _count ? _sumSeconds * 1000.0 / static_cast<double>(_count) : 0.0; }
    double MaxMs() const { return _maxSeconds * 1000.0; }
    // The time that `fraction` (0.5, 0.99) of the frames took at most; 0 without frames.
    double PercentileMs(double fraction) const;

private:
    std::vector<uint32_t> _bins;
    long _count = 0;
    double _sumSeconds = 0;
    double _maxSeconds = 0;
};

class RunReport {
public:
    using AllocationCounter = long (*)();

    // `countAllocations` gives the heap allocations the process has made so far; without it the
    // allocation figure is null. `plannedGameSeconds` is how long the run is meant to last (0 when
    // unbounded): the allocations leave out a warm-up of a tenth of it, at most 60 s of game time.
    RunReport(std::filesystem::path file, double plannedGameSeconds, AllocationCounter countAllocations);

    // Around each step of the engine. `excludedSeconds` is the part of the step that is not the
    // simulation (drawing the frame, in a window).
    void BeginFrame();
    void EndFrame(double excludedSeconds = 0);
    // In a window, once a frame is on screen: how long drawing it and showing it took, and the time
    // since the previous frame began (below 0 for the first frame, which has no previous one).
    void AddWindowFrame(double renderSeconds, double presentSeconds, double intervalSeconds);

    // The document: the measurements and the game's figures as they stand now.
    nlohmann::ordered_json ToJson(const platform::Engine& engine) const;
    // Writes the document in place of the file, whole or not at all; false (logged) when it cannot.
    bool Write(const platform::Engine& engine) const;

    const std::filesystem::path& File() const { return _file; }
    long Frames() const { return _frames; }

private:
    std::filesystem::path _file;
    double _warmUpSeconds;
    AllocationCounter _countAllocations;
    FrameTimes _frameTimes;
    FrameTimes _renderTimes, _presentTimes, _drawnTimes, _frameIntervals;
    long _frames = 0;
    double _gameSeconds = 0;
    int64_t _frameStartTicks = 0;
    long _frameStartAllocations = -1;  // -1: this frame's allocations are not counted
    long _steadyFrames = 0;
    long _steadyAllocations = 0;
    std::vector<long> _residentKiB;
    double _nextMemorySample = 0;
};

}  // namespace app
