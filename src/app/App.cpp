#include "app/App.h"
#include "app/AutoplayBot.h"
#include "app/WindowedRunner.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "game/GameTypes.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/runtime/EngineSystems.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"

namespace app {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

void InstallSignalHandlers() {
    stopRequested = false;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void PrintErrors(const std::vector<platform::DataError>& errors) {
    for (const auto& e : errors) platform::log::Error("{}", e.ToString());
}

}  // namespace

std::filesystem::path DefaultAssetsDir() {
    if (const char* env = std::getenv("SHIELDSTATION_ASSETS_DIR"); env && *env) return env;
#ifdef SS_DEFAULT_ASSETS_DIR
    return SS_DEFAULT_ASSETS_DIR;
#else
    return "assets";
#endif
}

int CheckAssets(const std::filesystem::path& assetsDir) {
    RegisterGameTypes(platform::TypeRegistry::Instance());
    auto errors = platform::Project::CheckAll(assetsDir);
    PrintErrors(errors);
    if (errors.empty()) {
        platform::log::Info("all scene, prefab and asset files of {} are valid", assetsDir.string());
        return 0;
    }
    platform::log::Error("{} error(s) in the data files", errors.size());
    return 1;
}

Session::Session(const Options& options) : _options(options) {
    if (!_options.dataDir.empty()) platform::SetDataDirectoryOverride(_options.dataDir);
    if (_options.assetsDir.empty()) _options.assetsDir = DefaultAssetsDir();
    RegisterGameTypes(platform::TypeRegistry::Instance());
    // Assets live for a whole run; a new session (a test, a restart) reads them afresh.
    platform::AssetDatabase::Instance().Clear();
    _engine = std::make_unique<platform::Engine>();
    platform::InstallEngineSystems(*_engine);
}

Session::~Session() {
    End();
    _engine.reset();
    platform::AssetDatabase::Instance().Clear();
}

bool Session::Start() {
    std::vector<platform::DataError> errors;
    if (!_project.Load(_options.assetsDir, errors)) {
        PrintErrors(errors);
        return false;
    }
    _project.Install(*_engine);
    bool loaded = _options.sceneFile.empty() ? _project.LoadFirstScene(*_engine, 0, errors)
                                             : platform::Project::LoadSceneFile(*_engine, _options.sceneFile, errors);
    if (!loaded) {
        PrintErrors(errors);
        return false;
    }
    platform::log::Info("data directory: {}", platform::DataDirectory().string());
    return true;
}

void Session::End() {
    if (_ended || !_engine) return;
    _ended = true;
    // A background save is dropped while an auto-save write is still running, so let that write finish
    // and give the auto-save loop one frame to see it before the game goes to the background.
    platform::AsyncFileWriter::Shared().Shutdown();
    _engine->Step();
    _engine->SendApplicationPause(true);
    platform::AsyncFileWriter::Shared().Shutdown();
}

int Session::Finish() {
    End();
    if (SaveManager::LastSaveFailed()) {
        platform::log::Error("the game could not be saved when it ended: the latest progress is lost");
        return 1;
    }
    return Failed() ? 1 : 0;
}

int Run(const Options& options) {
    platform::log::Level level;
    if (!platform::log::ParseLevel(options.logLevel, level)) {
        platform::log::Error("unknown log level '{}'", options.logLevel);
        return 2;
    }
    platform::log::SetLevel(level);
    if (options.headless && !options.screenshot.empty())
        platform::log::Warn("screenshots need the window; --screenshot does nothing with --headless");

    Session session(options);
    if (!session.Start()) return 1;
    platform::Engine& engine = session.Engine();

    std::optional<AutoplayBot> bot;
    if (options.bot) bot.emplace(engine);

    InstallSignalHandlers();
    if (!options.headless) {
        WindowedHooks hooks;
        if (bot) hooks.beforeStep = [&bot] { bot->Tick(); };
        return RunWindowed(session, options, stopRequested, hooks);
    }
    const double frameTime = engine.HeadlessFrameTime();
    long frameLimit = options.frames.value_or(-1);
    if (options.seconds) frameLimit = static_cast<long>(*options.seconds / frameTime + 0.5);
    const long progressEvery = static_cast<long>(10.0 / frameTime);  // every 10 simulated seconds
    long nextProgress = progressEvery;
    long frame = 0;
    while (!stopRequested && !engine.QuitRequested() && (frameLimit < 0 || frame < frameLimit)) {
        if (bot) bot->Tick();
        session.Step();
        ++frame;
        if (frameLimit > progressEvery * 3 && frame >= nextProgress) {
            platform::log::Info("simulated {:.0f} s of {:.0f} s", frame * frameTime, frameLimit * frameTime);
            nextProgress = frame + progressEvery;
        }
    }
    if (bot) bot->Release();
    if (stopRequested) platform::log::Info("stop requested: saving and ending");
    platform::log::Info("ending after {} frames ({:.2f} s of game time)", frame, platform::Time::GameTime());
    return session.Finish();
}

}  // namespace app
