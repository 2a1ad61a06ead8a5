#pragma once
// What the harnesses that run the game in-process share: the real assets, a quiet log, and the
// process-wide state a run leaves behind put back before the next input, so that one input never
// changes what the next one does (and a replay runs as the fuzzer ran).
#include <signal.h>

#include <filesystem>

#include "app/App.h"

namespace fuzzsupport {

// The source tree's assets, never one named by the input: only what an input writes into its own
// temporary directory may differ between runs.
std::filesystem::path AssetsDir();

// Thousands of runs a minute would each log their start and end.
void QuietProcess();

// Holds the options the command line gave to one short headless run inside `dataDir`: the data
// directory is `dataDir`, the assets are the source tree's, the run is headless and lasts at most two
// seconds of game time, and every other path (report, screenshot, scene) is its last component inside
// `dataDir`, or empty when that is no file name. (In CommandLine.cpp, with the harness it guards.)
void Confine(app::Options& options, const std::filesystem::path& dataDir);

// A run of the station that ended saying its progress was saved must leave a save the next launch
// loads with that progress: a document holding the root record. Aborts, saying so, when it does not.
void ExpectStationSaved(const std::filesystem::path& dataDir);

// Around one run: resets the input devices before it, and afterwards clears the data directory
// override (it names the input's temporary directory, about to be removed), turns the log off again
// and gives back the fuzzer's own handlers of SIGINT and SIGTERM, which a run replaces with its stop
// flag.
class ProcessStateGuard {
public:
    ProcessStateGuard();
    ~ProcessStateGuard();
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

private:
    struct sigaction _int {};
    struct sigaction _term {};
};

}  // namespace fuzzsupport
