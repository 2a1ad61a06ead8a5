// The main-thread part of one auto-save cycle: the upload pass (every saver puts its record into the
// save document) and turning the document into the text handed to the background writer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/foundation/GameSystems.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/SaveJson.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"

namespace {

// Shaped like a money collector's progress, the most common saved record.
struct CollectorProgress {
    int collectedAmount = 0;
    bool collectEventInvoked = false;

    friend void to_json(SaveJson::Json& j, const CollectorProgress& p) {
        j = SaveJson::Json::object();
        j["collectedAmount"] = p.collectedAmount;
        j["collectEventInvoked"] = p.collectEventInvoked;
    }
};

// One saver per key, subscribed the way the game's savers are; a third each save a record, an int
// and an unlock flag.
class BenchSaver : public platform::Behaviour {
public:
    std::string key;
    int kind = 0;
    int value = 0;

    void Awake() override { SaveManager::OnUpload.Subscribe(this, &BenchSaver::Save); }
    void Save() {
        ++value;
        switch (kind) {
            case 0:
                SaveManager::Upload(key, CollectorProgress{value, value % 2 == 0});
                break;
            case 1:
                SaveManager::Upload(key, value);
                break;
            default:
                SaveManager::Upload(key, UnlockData{value % 2 == 0});
                break;
        }
    }
};

void BM_SaveSerialize(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "shieldstation-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    platform::SetDataDirectoryOverride(dir);
    {
        platform::Engine engine;
        InstallGameSystems(engine);
        auto& system = platform::SceneObject::Create("SaveSystem");
        system.AddComponent<SaveSystem::Internal::InternalSaveHandler>();
        auto& manager = system.AddComponent<SaveManager>();
        const int keys = static_cast<int>(state.range(0));
        for (int i = 0; i < keys; ++i) {
            auto& saver = platform::SceneObject::Create("Saver").AddComponent<BenchSaver>();
            saver.key = "saved_object_" + std::to_string(i);
            saver.kind = i % 3;
        }
        engine.Step();
        manager.UploadData();  // the document holds every key, as after the first save

        size_t bytes = 0;
        for (auto _ : state) {
            manager.UploadData();
            std::string text = SaveSystem::Internal::InternalSaveHandler::SerializeSaveData();
            bytes = text.size();
            benchmark::DoNotOptimize(text.data());
        }
        state.counters["file_bytes"] = static_cast<double>(bytes);
    }
    platform::ClearDataDirectoryOverride();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveSerialize)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Reading the save at start-up: the file is parsed and indexed. It must stay linear in the number of
// keys (100,000 keys well under a second).
void BM_SaveLoad(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "shieldstation-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    platform::SetDataDirectoryOverride(dir);
    {
        SaveSystem::Internal::InternalSaveHandler::Json doc =
            SaveSystem::Internal::InternalSaveHandler::Json::object();
        const int keys = static_cast<int>(state.range(0));
        for (int i = 0; i < keys; ++i) doc["saved_object_" + std::to_string(i)] = {{"collectedAmount", i}};
        platform::WriteTextFile(std::filesystem::path(dir) / "SaveData", doc.dump(2));

        platform::Engine engine;
        auto& system = platform::SceneObject::Create("SaveSystem");
        system.AddComponent<SaveSystem::Internal::InternalSaveHandler>();  // reads the file once here
        for (auto _ : state) {
            SaveSystem::Internal::InternalSaveHandler::LoadSavedData();
            benchmark::DoNotOptimize(&SaveSystem::Internal::InternalSaveHandler::Root());
        }
        state.SetComplexityN(keys);
    }
    platform::ClearDataDirectoryOverride();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
