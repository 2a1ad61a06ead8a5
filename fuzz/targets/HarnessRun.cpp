/*
 * Gives in-process game runs a known starting state and checks the save they leave: the guard's
 * constructor resets input and file reading, its destructor undoes what the run changed, and the
 * save check aborts the process on failure.
 */
#include "fuzz/targets/HarnessRun.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/SceneData.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "platform/storage/JsonDocument.h"

namespace fuzzsupport {

std::filesystem::path AssetsDir() {
    return SS_FUZZ_ASSETS_DIR;
}

void QuietProcess() {
    platform::log::SetLevel(platform::log::Level::Off);
}

void ExpectStationSaved(const std::filesystem::path& dataDir) {
    const auto text = platform::ReadTextFile(dataDir / "SaveData");
    const auto doc = text ? platform::ParseJsonDocument(*text) : std::nullopt;
    // The tests run in this order because the const document cannot be indexed by a missing key;
    // {"gameData": 3} gets as far as the last test and fails there.
    if (!doc || !doc->is_object() || !doc->contains("gameData") || !(*doc)["gameData"].is_object()) {
        std::fprintf(stderr, "the run ended as saved, but %s does not hold the station's progress\n",
                     (dataDir / "SaveData").c_str());
        std::abort();
    }
}

ProcessStateGuard::ProcessStateGuard() {
    // A null new action changes nothing and only copies the current handler out, for the
    // destructor to reinstall.
    sigaction(SIGINT, nullptr, &_int);
    sigaction(SIGTERM, nullptr, &_term);
    platform::Input::Reset();
    platform::JoystickState::Reset();
    // The data-file harness reads from memory while it runs; these runs read the real files.
    platform::SceneData::SetDataFileReader(nullptr);
}

ProcessStateGuard::~ProcessStateGuard() {
    platform::ClearDataDirectoryOverride();
    platform::JoystickState::Reset();
    platform::Input::Reset();
    // Run sets the log level from its options, so the level is lowered again here.
    QuietProcess();
    sigaction(SIGINT, &_int, nullptr);
    sigaction(SIGTERM, &_term, nullptr);
}

}  // namespace fuzzsupport
