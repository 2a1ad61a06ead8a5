#pragma once
// A game session for a benchmark that plays a real scene: headless, quiet, in a scratch data
// directory of its own that is removed again afterwards, so no run sees another's save.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "game/economy/Resource.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/DataDirectory.h"

namespace bench {

class ScratchGame {
public:
    // `sceneFile` empty: the game's first scene, as a player starts it.
    explicit ScratchGame(const std::string& name, const std::filesystem::path& sceneFile = {}) {
        std::string dir =
            (std::filesystem::temp_directory_path() / ("shieldstation-" + name + "-XXXXXX")).string();
        if (!::mkdtemp(dir.data())) return;
        _dataDir = dir;
        app::Options options;
        options.headless = true;
        options.dataDir = _dataDir;
        options.sceneFile = sceneFile;
        options.logLevel = "warn";
        platform::log::SetLevel(platform::log::Level::Warn);
        _session = std::make_unique<app::Session>(options);
        if (!_session->Start()) _session.reset();
    }
    ~ScratchGame() {
        if (_session) _session->End();
        _session.reset();
        platform::ClearDataDirectoryOverride();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    // Null when there was no scratch directory or the game did not start.
    app::Session* Session() { return _session.get(); }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<app::Session> _session;
};

// Everything sold on a pad unlocked and a million to spend on the rest: the whole game bought.
inline void BuyEverything(platform::Engine& engine) {
    std::vector<UnlockableObject*> unlockables;
    engine.FindAll(unlockables, true);
    for (UnlockableObject* u : unlockables) u->Unlock();
    if (auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money"))
        money->SetAmount(1'000'000);
}

// The station a benchmark plays: the start scene handed over and the whole game bought. Null, with the
// benchmark marked skipped, when the game did not start.
inline platform::Engine* StationWithEverythingBought(ScratchGame& game, benchmark::State& state) {
    if (!game.Session()) {
        state.SkipWithError("the game did not start");
        return nullptr;
    }
    platform::Engine& engine = game.Session()->Engine();
    engine.StepSeconds(1);  // the start scene hands over to the station
    BuyEverything(engine);
    return &engine;
}

}  // namespace bench
