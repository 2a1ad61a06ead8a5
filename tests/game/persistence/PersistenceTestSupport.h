#pragma once
// A headless world with the save system's types registered, its own data directory and helpers to
// build scenes and assets from data, read and write the save file, and capture the log.
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/EconomyTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/SaveManager.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace persistence_test {

using Json = nlohmann::ordered_json;

using testing_support::LogCapture;

// Saves one int under its key on every save cycle, the way the game's savers do.
class IntSaver : public platform::Behaviour {
public:
    std::string key = "value";
    int value = 0;
    int uploads = 0;

    void Awake() override { SaveManager::OnUpload.Subscribe(this, &IntSaver::Save); }
    void OnDestroy() override { SaveManager::OnUpload.Unsubscribe(this, &IntSaver::Save); }
    void Save() {
        ++uploads;
        SaveManager::Upload(key, value);
    }
};

class SaveWorld : public testing_support::TestWorld {
protected:
    testsupport::TempDir dataDir;
    testsupport::TempDir assetsDir;
    LogCapture log;

    void SetUp() override {
        auto& r = platform::TypeRegistry::Instance();
        platform::RegisterEngineTypes(r);
        RegisterFoundationTypes(r);
        RegisterPersistenceTypes(r);
        RegisterEconomyTypes(r);
        platform::AssetDatabase::Instance().Clear();
        platform::SetDataDirectoryOverride(dataDir.Path());
    }
    void TearDown() override {
        platform::AsyncFileWriter::Shared().Shutdown();
        platform::ClearDataDirectoryOverride();
        platform::AssetDatabase::Instance().Clear();
    }

    std::filesystem::path SavePath() const { return dataDir / "SaveData"; }

    // Asset files as they appear in the configuration ({"assets": [...]}).
    void LoadAssets(const std::string& json) {
        static int fileNumber = 0;
        std::filesystem::path file = assetsDir / ("assets" + std::to_string(++fileNumber) + ".json");
        std::ofstream(file) << json;
        std::vector<platform::DataError> errors;
        bool ok = platform::AssetDatabase::Instance().LoadFiles({file}, errors);
        ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    }
    template <class T>
    T& Asset(const char* name) {
        T* a = platform::AssetDatabase::Instance().Find<T>(name);
        EXPECT_NE(a, nullptr) << name;
        return *a;
    }

    // A scene file's objects, built as a scene load builds them: creation hooks in start-up priority
    // once all objects exist, start hooks in the next frame.
    void BuildScene(const std::string& json, int buildIndex = 0) {
        std::vector<platform::DataError> errors;
        platform::Scene& scene = engine.BeginScene("Test", buildIndex);
        bool ok = platform::SceneData::BuildSceneFromJson(platform::Json::parse(json), "test.json", errors);
        engine.FinishSceneLoad(scene);
        ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    }

    // The start scene's save system, with the resource system as the database's subsystem when the
    // assets define one.
    static std::string SaveSystemObject(bool autoSave = true, float interval = 1.0f,
                                        const std::string& subsystems = "[]") {
        return R"({"name": "SaveSystem", "components": [
                    {"type": "InternalSaveHandler"},
                    {"type": "SaveManager", "_autoSave": )" +
               std::string(autoSave ? "true" : "false") + R"(, "_saveIntervalSeconds": )" +
               std::to_string(interval) + R"(},
                    {"type": "GameDatabase", "_databaseSubsystemObjects": )" +
               subsystems + "}]}";
    }
    void StartSaveSystem(bool autoSave = true, float interval = 1.0f, const std::string& subsystems = "[]",
                         const std::string& moreObjects = "") {
        BuildScene(R"({"objects": [)" + SaveSystemObject(autoSave, interval, subsystems) +
                   (moreObjects.empty() ? "" : "," + moreObjects) + "]}");
        Frames(1);  // the start hooks: the save manager raises the download events
    }

    // As if the game were started again: every object goes, pending writes land, and the save system
    // is built anew from the file.
    void Relaunch(bool autoSave = true, float interval = 1.0f, const std::string& subsystems = "[]",
                  const std::string& moreObjects = "") {
        platform::AsyncFileWriter::Shared().Shutdown();
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        StartSaveSystem(autoSave, interval, subsystems, moreObjects);
    }

    // Seconds of play in which each background write lands before the next frame, as on a device where
    // a frame takes longer than writing a small file. (Headless frames take microseconds, so a write
    // would otherwise span hundreds of them.)
    void Play(double seconds) {
        const int frames = static_cast<int>(seconds / engine.HeadlessFrameTime() + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            platform::AsyncFileWriter::Shared().Shutdown();
        }
    }

    SaveManager& Manager() {
        SaveManager* m = SaveManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The save file as written, once every queued write has landed.
    Json ReadSave() {
        platform::AsyncFileWriter::Shared().Shutdown();
        return Json::parse(ReadFile(SavePath()));
    }
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dataDir.Path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }
};

}  // namespace persistence_test
