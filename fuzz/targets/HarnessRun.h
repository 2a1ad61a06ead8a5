#pragma once
// What the harnesses that run the game in-process share: the real assets, a quiet log, and the
// process-wide state a run leaves behind put back before the next input, so that one input never
// changes what the next one does (and a replay runs as the fuzzer ran).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/SceneData.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "platform/storage/JsonDocument.h"

namespace fuzzsupport {

// The source tree's assets, never one named by the input: only what an input writes into its own
// temporary directory may differ between runs.
inline std::filesystem::path AssetsDir() {
    return SS_FUZZ_ASSETS_DIR;
}

// Thousands of runs a minute would each log their start and end.
inline void QuietProcess() {
    platform::log::SetLevel(platform::log::Level::Off);
}

// A run of the station that ended saying its progress was saved must leave a save the next launch
// loads with that progress: a document holding the root record.
inline void ExpectStationSaved(const std::filesystem::path& dataDir) {
    const auto text = platform::ReadTextFile(dataDir / "SaveData");
    const auto doc = text ? platform::ParseJsonDocument(*text) : std::nullopt;
    if (!doc || !doc->is_object() || !doc->contains("gameData") || !(*doc)["gameData"].is_object()) {
        std::fprintf(stderr, "the run ended as saved, but %s does not hold the station's progress\n",
                     (dataDir / "SaveData").c_str());
        std::abort();
    }
}

// Around one run: resets the input devices before it, and afterwards clears the data directory
// override (it names the input's temporary directory, about to be removed), turns the log off again
// and gives back the fuzzer's own handlers of SIGINT and SIGTERM, which a run replaces with its stop
// flag.
class ProcessStateGuard {
public:
    ProcessStateGuard() {
        sigaction(SIGINT, nullptr, &_int);
        sigaction(SIGTERM, nullptr, &_term);
        platform::Input::Reset();
        platform::JoystickState::Reset();
        platform::SceneData::SetDataFileReader(nullptr);
    }
    ~ProcessStateGuard() {
        platform::ClearDataDirectoryOverride();
        platform::JoystickState::Reset();
        platform::Input::Reset();
        QuietProcess();
        sigaction(SIGINT, &_int, nullptr);
        sigaction(SIGTERM, &_term, nullptr);
    }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

private:
    struct sigaction _int {};
    struct sigaction _term {};
};

}  // namespace fuzzsupport
