#pragma once
// Running the game: the command line's options, a game session (used by the runner and by the
// end-to-end tests) and the asset check.
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/reflect/Project.h"
#include "platform/storage/DataDirectoryLock.h"

namespace app {

struct Options {
    bool headless = false;
    std::optional<double> seconds;    // simulated seconds to run
    std::optional<long> frames;       // frames to run
    std::filesystem::path dataDir;    // empty: the user's data directory
    std::filesystem::path sceneFile;  // run this scene file instead of build index 0
    std::filesystem::path assetsDir;  // the assets folder (project.json)
    std::string logLevel = "info";
    bool bot = false;
    std::filesystem::path screenshot;
    int windowWidth = 540;  // --window WxH; portrait, like a phone
    int windowHeight = 960;
    std::filesystem::path reportFile;  // --report: the run's figures, written as JSON when it ends
    // The heap allocations the process has made so far, when the binary counts them (for the report).
    long (*countAllocations)() = nullptr;
    // When the process started, for the start-up time of the first windowed frame.
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

// One run of the game: the engine, the project's data, the first scene. A session locks its data
// directory for as long as it lives; one that finds it locked by another run (or another session)
// is refused: it reads and writes nothing there, makes no engine, starts nothing and saves nothing.
class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    // True when the data directory is in use by another run or cannot be locked (logged).
    bool Refused() const { return _refused; }
    // Loads the data and the first scene; false (with the errors logged) when the data is bad or the
    // session was refused.
    bool Start();
    void Step() { _engine->Step(); }
    // Ends like a phone ending the app: sent to the background first, so the last changes are saved,
    // then pending file writes finish.
    void End();
    // Ends the session and gives the run's exit status: 1 when the data could not be loaded or the
    // last save could not be written (the latest progress would be lost), else 0.
    int Finish();

    // Not for a refused session, which has no engine.
    platform::Engine& Engine() { return *_engine; }
    bool Failed() const { return !_engine || _engine->SceneLoadFailed(); }

private:
    // Released last, once every other member (the engine and its saves) is gone.
    std::unique_ptr<platform::DataDirectoryLock> _lock;
    bool _refused = false;
    Options _options;
    std::unique_ptr<platform::Engine> _engine;
    platform::Project _project;
    bool _ended = false;
};

// The exit status of a run that was refused before it started: its data directory is in use by
// another run, is not a directory, or an output file would overwrite the game's own files.
inline constexpr int kRefusedExitCode = 2;

// Plays the game; returns the process exit code. The bot without a data directory of its own plays on
// a new temporary one (MakeBotDataDirectory), so watching it never spends the player's save.
int Run(const Options& options);

// A new, empty directory in the system's temporary folder ($TMPDIR), made for one bot run; nothing
// when none can be made.
std::optional<std::filesystem::path> MakeBotDataDirectory();

// Loads every scene, prefab and asset file and prints all errors; 0 when there are none.
int CheckAssets(const std::filesystem::path& assetsDir);

// Prints the generated accessor half of the saved record class `typeName` ("GameData") to `out`; a
// name that is no saved record type is reported on `err`, with the known ones, and exits with
// kRefusedExitCode.
int GenerateDataClass(const std::string& typeName, std::ostream& out, std::ostream& err);

// Writes the analytics report of the data directory (--data-dir, or the default one) into `outDir`;
// refused (kRefusedExitCode) when `outDir` is the data directory or one of the game's own files in it.
int AnalyticsReport(const Options& options, const std::filesystem::path& outDir);

// The assets folder: the source tree's by default, overridable by SHIELDSTATION_ASSETS_DIR.
std::filesystem::path DefaultAssetsDir();

}  // namespace app
