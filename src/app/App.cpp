#include "app/App.h"
#include "app/ProgressLine.h"
#include "app/RunReport.h"
#include "app/WindowedRunner.h"
#include "app/bot/AutoplayBot.h"
#include "app/report/AnalyticsReport.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "game/GameTypes.h"
#include "game/analytics/EventsManager.h"
#include "game/foundation/GameSystems.h"
#include "game/foundation/PlayerSettings.h"
#include "game/persistence/DataClassGenerator.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"

namespace app {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) {
    stopRequested = true;
}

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

// The path with symbolic links and ".." resolved as far as it exists, and no trailing separator, so
// two spellings of one file compare equal.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (ec) resolved = std::filesystem::absolute(path, ec).lexically_normal();
    if (!resolved.has_filename() && resolved.has_parent_path()) resolved = resolved.parent_path();
    return resolved;
}

// A data directory that exists but is a file, or nothing.
std::optional<std::string> WhyNotADataDirectory(const std::filesystem::path& dataDir) {
    std::error_code ec;
    const auto status = std::filesystem::status(dataDir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return fmt::format("the data directory {} is not a directory", dataDir.string());
    return std::nullopt;
}

// Why the run may not start on `dataDir` with these output files, or nothing. A report or screenshot
// written over the save (or its backup, lock, kept-aside copies, temporaries or the preferences)
// would replace the player's progress, and the next run would load it as an empty game and rotate
// the only good copy out of the backup. Other files in the data directory stay the player's choice.
std::optional<std::string> WhyRefused(const Options& options, const std::filesystem::path& dataDir) {
    if (auto why = WhyNotADataDirectory(dataDir)) return why;

    const std::filesystem::path dir = Resolved(dataDir);
    const std::filesystem::path ownFiles[] = {SaveSystem::Internal::InternalSaveHandler::kSaveFileName,
                                              platform::KeyValueStore::kFileName};
    struct Output {
        const char* option;
        const std::filesystem::path& path;
    };
    const Output outputs[] = {{"--report", options.reportFile}, {"--screenshot", options.screenshot}};
    for (const Output& out : outputs) {
        if (out.path.empty()) continue;
        const std::filesystem::path file = Resolved(out.path);
        if (file == dir)
            return fmt::format("{} {} names the data directory itself", out.option, out.path.string());
        const std::filesystem::path record = dir / EventsManager::kRecordFolder;
        if (file == record || file.parent_path() == record)
            return fmt::format("{} {} would overwrite the analytics record the game keeps in {}", out.option,
                               out.path.string(), record.string());
        if (file.parent_path() != dir) continue;
        for (const auto& own : ownFiles)
            if (platform::IsNameDerivedFrom(file.filename(), own))
                return fmt::format("{} {} would overwrite {}, which the game keeps in its data directory {}",
                                   out.option, out.path.string(), file.filename().string(), dir.string());
    }
    if (!options.reportFile.empty() && !options.screenshot.empty() &&
        Resolved(options.reportFile) == Resolved(options.screenshot))
        return fmt::format("--report and --screenshot name the same file {}", options.reportFile.string());
    return std::nullopt;
}

// Why the analytics report may not be written into `outDir`: the data directory itself, or a place
// among the game's own files there (the save and everything named from it, the preferences, the
// analytics record), where its pictures would sit among, or replace, what the game reads back.
std::optional<std::string> WhyReportOutRefused(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& outDir) {
    if (auto why = WhyNotADataDirectory(dataDir)) return why;
    const std::filesystem::path dir = Resolved(dataDir);
    const std::filesystem::path out = Resolved(outDir);
    if (out == dir) return fmt::format("--out {} names the data directory itself", outDir.string());
    const std::filesystem::path inside = out.lexically_relative(dir);
    if (inside.empty() || *inside.begin() == "..") return std::nullopt;
    const std::filesystem::path first = *inside.begin();
    const std::filesystem::path ownFiles[] = {SaveSystem::Internal::InternalSaveHandler::kSaveFileName,
                                              platform::KeyValueStore::kFileName,
                                              EventsManager::kRecordFolder};
    for (const auto& own : ownFiles)
        if (platform::IsNameDerivedFrom(first, own))
            return fmt::format("--out {} is inside {}, which the game keeps in its data directory {}",
                               outDir.string(), first.string(), dir.string());
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> MakeBotDataDirectory() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    // mkdtemp makes the directory itself, owned by us and new, so no other run's files are reused.
    std::string pattern = (base / "shieldstation-bot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

int AnalyticsReport(const Options& options, const std::filesystem::path& outDir) {
    platform::log::Level level;
    if (!platform::log::ParseLevel(options.logLevel, level)) {
        platform::log::Error("unknown log level '{}'", options.logLevel);
        return 2;
    }
    platform::log::SetLevel(level);
    if (!options.dataDir.empty()) platform::SetDataDirectoryOverride(options.dataDir);
    const std::filesystem::path dataDir = platform::ChosenDataDirectory();
    if (auto why = WhyReportOutRefused(dataDir, outDir)) {
        platform::log::Error("refusing to write the analytics report: {}", *why);
        return kRefusedExitCode;
    }
    report::ReportSettings settings;
    settings.dataDir = dataDir;
    settings.outDir = outDir;
    settings.assetsDir = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    if (!options.sceneFile.empty()) settings.scene = options.sceneFile;
    return report::WriteAnalyticsReport(settings);
}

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

int GenerateDataClass(const std::string& typeName, std::ostream& out, std::ostream& err) {
    RegisterGameTypes(platform::TypeRegistry::Instance());
    const DataClassRegistry& records = DataClassRegistry::Instance();
    const DataClassInfo* type = records.Find(typeName);
    if (!type) {
        err << "generate-data-class: no saved record type named '" << typeName << "'; the record types are:";
        for (const std::string& name : records.Names()) err << ' ' << name;
        err << '\n';
        return kRefusedExitCode;
    }
    out << DataClassGenerator::GenerateClass(*type, records);
    out.flush();
    return out ? 0 : 1;
}

Session::Session(const Options& options) : _options(options) {
    if (!_options.dataDir.empty()) platform::SetDataDirectoryOverride(_options.dataDir);
    // Taken before anything in the directory is read, so a second run never even loads the save.
    const std::filesystem::path dataDir = platform::DataDirectory();
    _lock = std::make_unique<platform::DataDirectoryLock>(
        dataDir / (std::string(SaveSystem::Internal::InternalSaveHandler::kSaveFileName) + ".lock"));
    switch (_lock->GetState()) {
        case platform::DataDirectoryLock::State::Held:
            break;
        case platform::DataDirectoryLock::State::HeldByOther:
            _refused = true;
            platform::log::Error("another Shield Station is already running on this data directory: {}",
                                 dataDir.string());
            break;
        case platform::DataDirectoryLock::State::Unavailable:
            platform::log::Warn("cannot lock the data directory {} ({}: {}); playing on without the lock",
                                dataDir.string(), _lock->File().filename().string(), _lock->Error());
            break;
        case platform::DataDirectoryLock::State::Failed:
            _refused = true;
            platform::log::Error("cannot lock the data directory {}: {} cannot be used as its lock file ({})",
                                 dataDir.string(), _lock->File().string(), _lock->Error());
            break;
    }
    // The engine, its clocks and the assets are the process's own, one session at a time: a refused
    // session leaves those of the session that holds the directory alone.
    if (_refused) return;
    if (_options.assetsDir.empty()) _options.assetsDir = DefaultAssetsDir();
    RegisterGameTypes(platform::TypeRegistry::Instance());
    // Assets live for a whole run; a new session (a test, a restart) reads them afresh.
    platform::AssetDatabase::Instance().Clear();
    // The engine's systems, the gameplay counters among them, are new with it.
    _engine = std::make_unique<platform::Engine>();
    InstallGameSystems(*_engine);
    // Music, effects and vibration as the player left them (the M key's mute among them).
    _engine->GetSystem<PlayerSettings>().Load(dataDir / platform::KeyValueStore::kFileName);
}

Session::~Session() {
    if (_refused) return;
    End();
    _engine.reset();
    platform::AssetDatabase::Instance().Clear();
}

bool Session::Start() {
    if (_refused) return false;
    std::vector<platform::DataError> errors;
    if (!_project.Load(_options.assetsDir, errors)) {
        PrintErrors(errors);
        return false;
    }
    _project.Install(*_engine);
    bool loaded = _options.sceneFile.empty()
                      ? _project.LoadFirstScene(*_engine, 0, errors)
                      : platform::Project::LoadSceneFile(*_engine, _options.sceneFile, errors);
    if (!loaded) {
        PrintErrors(errors);
        return false;
    }
    platform::log::Info("data directory: {}", platform::DataDirectory().string());
    return true;
}

void Session::End() {
    // A refused session has nothing of its own to save, and must not write into a directory that
    // another run is playing on.
    if (_ended || !_engine || _refused) return;
    _ended = true;
    // A background save is dropped while an auto-save write is still running, so let that write finish
    // and give the auto-save loop one frame to see it before the game goes to the background.
    platform::AsyncFileWriter::Shared().Shutdown();
    _engine->Step();
    _engine->SendApplicationPause(true);
    platform::AsyncFileWriter::Shared().Shutdown();
}

int Session::Finish() {
    if (_refused) return kRefusedExitCode;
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

    // Watching the bot must not spend the player's own save: without a data directory of its own
    // choosing, the bot plays on a new one.
    Options runOptions = options;
    if (runOptions.bot && runOptions.dataDir.empty()) {
        const auto botDir = MakeBotDataDirectory();
        if (!botDir) {
            platform::log::Error("refusing to start: no temporary data directory could be made for the bot");
            return kRefusedExitCode;
        }
        runOptions.dataDir = *botDir;
        platform::log::Info("the bot plays on a new temporary data directory, {}; your own save is untouched",
                            botDir->string());
    }

    // Refused before the run reads or writes anything in the data directory.
    if (!runOptions.dataDir.empty()) platform::SetDataDirectoryOverride(runOptions.dataDir);
    if (auto why = WhyRefused(runOptions, platform::ChosenDataDirectory())) {
        platform::log::Error("refusing to start: {}", *why);
        return kRefusedExitCode;
    }

    Session session(runOptions);
    if (session.Refused()) return kRefusedExitCode;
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
        return WriteReport(report, engine, RunWindowed(session, runOptions, stopRequested, hooks));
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
