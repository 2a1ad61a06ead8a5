#include "app/App.h"
#include "app/ProgressLine.h"
#include "app/RunReport.h"
#include "app/bot/AutoplayBot.h"
#include "app/WindowedRunner.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "game/GameTypes.h"
#include "game/foundation/GameplayCounters.h"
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

// Written once the session has saved, so a report that cannot be written loses no progress; it still
// fails the run.
int WriteReport(const std::optional<RunReport>& report, const platform::Engine& engine, int status) {
    if (report && !report->Write(engine)) return status != 0 ? status : 1;
    return status;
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
    GameplayCounters::Reset();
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

    const double frameTime = engine.HeadlessFrameTime();
    long frameLimit = options.frames.value_or(-1);
    if (options.seconds) frameLimit = static_cast<long>(*options.seconds / frameTime + 0.5);
    std::optional<RunReport> report;
    if (!options.reportFile.empty()) {
        const double planned = options.headless ? std::max(0L, frameLimit) * frameTime
                                                : options.seconds.value_or(options.frames.value_or(0) / 60.0);
        report.emplace(options.reportFile, planned, options.countAllocations);
    }

    InstallSignalHandlers();
    if (!options.headless) {
        WindowedHooks hooks;
        hooks.report = report ? &*report : nullptr;
        if (bot) hooks.beforeStep = [&bot] { bot->Tick(); };
        return WriteReport(report, engine, RunWindowed(session, options, stopRequested, hooks));
    }
    ProgressLine progress(std::max(0L, frameLimit) * frameTime, ProgressLine::Terminal());
    long frame = 0;
    while (!stopRequested && !engine.QuitRequested() && (frameLimit < 0 || frame < frameLimit)) {
        if (bot) bot->Tick();
        if (report) report->BeginFrame();
        session.Step();
        if (report) report->EndFrame();
        ++frame;
        progress.Update(frame, frame * frameTime);
    }
    if (bot) bot->Release();
    progress.Finish();
    if (stopRequested) platform::log::Info("stop requested: saving and ending");
    platform::log::Info("ending after {} frames ({:.2f} s of game time)", frame, platform::Time::GameTime());
    return WriteReport(report, engine, session.Finish());
}

}  // namespace app
