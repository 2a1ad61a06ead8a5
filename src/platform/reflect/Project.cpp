/*
 * Turns the project index into lists of scenes and asset files, loads the assets, and builds
 * scenes by build index or by file. Load comes first: it sets the shared data root and fills the
 * lists that the lookups by index use. Those lookups and LoadSceneFile all end in LoadSceneAs,
 * which begins a scene, builds it and finishes the load even when building failed. CheckAll
 * instead builds scenes and prefabs without finishing any load and gathers what went wrong in one
 * list.
 */
#include "platform/reflect/Project.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneData.h"

namespace platform {

namespace {

// Counts the errors logged while it lives. A mistake that some loading code only logs still makes the
// asset check fail: its exit status must never say "valid" under an error it printed.
class LoggedErrorCounter {
public:
    LoggedErrorCounter() : _sink(std::make_shared<Sink>()) {
        spdlog::default_logger()->sinks().push_back(_sink);
    }
    ~LoggedErrorCounter() {
        auto& sinks = spdlog::default_logger()->sinks();
        // Takes out this object's own sink and leaves others alone. It is looked for in the
        // default logger of this moment, so that logger must not be replaced while the counter
        // lives.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
    }
    LoggedErrorCounter(const LoggedErrorCounter&) = delete;
    LoggedErrorCounter& operator=(const LoggedErrorCounter&) = delete;
    int Count() const { return _sink->count.load(); }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::atomic<int> count{0};

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            // Critical messages count too; `off` ranks above them and has to be ruled out by name.
            if (msg.level >= spdlog::level::err && msg.level != spdlog::level::off) ++count;
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> _sink;
};

}  // namespace

bool Project::Load(const std::filesystem::path& assetsDir, std::vector<DataError>& errors) {
    // The caller's list may already hold errors, so success means that nothing was added: 2 before
    // and 2 after is true.
    size_t before = errors.size();
    SceneData::SetDataRoot(assetsDir);
    auto doc = SceneData::ReadDataFile("project.json", errors);
    if (!doc) return false;
    // Cleared only once the index could be read, so an unreadable project.json leaves the earlier
    // lists as they were.
    _scenes.clear();
    _assets.clear();
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        errors.push_back(
            {"project.json", "", "", "scenes", "expected {\"scenes\": [...], \"assets\": [...]}"});
        return false;
    }
    for (const Json& s : (*doc)["scenes"]) {
        if (s.is_string()) {
            _scenes.emplace_back(s.get<std::string>());
        } else if (s.is_null()) {
            // A null keeps its place so that later indices do not shift: in ["A", null, "B"], B
            // has build index 2.
            _scenes.emplace_back(std::nullopt);
        } else {
            errors.push_back({"project.json", "", "", "scenes", "a scene is a file name or null"});
        }
    }
    if (doc->contains("assets") && !(*doc)["assets"].is_array())
        errors.push_back({"project.json", "", "", "assets", "expected an array of asset file names"});
    if (doc->contains("assets") && (*doc)["assets"].is_array()) {
        for (const Json& a : (*doc)["assets"]) {
            if (a.is_string()) {
                _assets.emplace_back(a.get<std::string>());
            } else {
                errors.push_back({"project.json", "", "", "assets", "an asset file is a file name"});
            }
        }
    }
    AssetDatabase::Instance().LoadFiles(_assets, errors);
    return errors.size() == before;
}

std::optional<std::filesystem::path> Project::ScenePath(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_scenes.size())) return std::nullopt;
    return _scenes[static_cast<size_t>(buildIndex)];
}

bool Project::LoadSceneFile(Engine& engine, const std::filesystem::path& file,
                            std::vector<DataError>& errors) {
    return LoadSceneAs(engine, file, -1, errors);
}

bool Project::LoadSceneAs(Engine& engine, const std::filesystem::path& file, int buildIndex,
                          std::vector<DataError>& errors) {
    // BuildScene is not told which scene to fill, so the new one must be begun before it.
    Scene& scene = engine.BeginScene(file.stem().string(), buildIndex);
    bool ok = SceneData::BuildScene(file, errors);
    if (!ok) {
        // Never run half a scene: take down what was built, without running any of it.
        auto roots = scene.Roots();
        for (SceneObject* root : roots) engine.DestroyImmediate(*root);
        // A failed load is finished as well, but after the roots are destroyed; in the other
        // order, objects of the half-built scene could run.
        engine.FinishSceneLoad(scene);
        return false;
    }
    engine.FinishSceneLoad(scene);
    return true;
}

void Project::Install(Engine& engine) const {
    // The builder keeps its own copy, so this Project may be destroyed afterwards, and a later
    // Load on it does not change what the engine builds.
    Project copy = *this;
    engine.SetSceneBuilder([copy](Engine& e, int index) {
        auto path = copy.ScenePath(index);
        if (!path) {
            log::Error("no scene has build index {}", index);
            return false;
        }
        std::vector<DataError> errors;
        bool ok = LoadSceneAs(e, *path, index, errors);
        for (const DataError& err : errors) log::Error("{}", err.ToString());
        return ok;
    });
}

bool Project::LoadFirstScene(Engine& engine, int buildIndex, std::vector<DataError>& errors) const {
    auto path = ScenePath(buildIndex);
    if (!path) {
        errors.push_back(
            {"project.json", "", "", "scenes", "no scene has build index " + std::to_string(buildIndex)});
        return false;
    }
    return LoadSceneAs(engine, *path, buildIndex, errors);
}

std::vector<DataError> Project::CheckAll(const std::filesystem::path& assetsDir) {
    std::vector<DataError> errors;
    LoggedErrorCounter logged;
    AssetDatabase::Instance().Clear();
    {
        // Templates named by assets and scenes are built into an engine's template scene.
        std::unique_ptr<Engine> owned;
        // An engine that is already current is used as it is; otherwise one is made here and
        // destroyed at the end of this block.
        if (!Engine::CurrentOrNull()) owned = std::make_unique<Engine>();
        Engine& engine = Engine::Current();
        Project project;
        project.Load(assetsDir, errors);
        // The scenes by build index, then those run only by name (--scene), each once.
        std::vector<std::filesystem::path> scenes;
        for (const auto& scene : project.Scenes())
            if (scene) scenes.push_back(scene->lexically_normal());
        std::error_code ec;
        std::vector<std::filesystem::path> unlisted;
        // With an error code given, a missing folder yields an empty walk instead of an exception.
        for (auto& entry : std::filesystem::recursive_directory_iterator(
                 assetsDir / "scenes", std::filesystem::directory_options::skip_permission_denied, ec)) {
            if (entry.path().extension() != ".json") continue;
            auto relative = std::filesystem::relative(entry.path(), assetsDir).lexically_normal();
            if (std::find(scenes.begin(), scenes.end(), relative) == scenes.end())
                unlisted.push_back(relative);
        }
        // Directory order is unspecified; sorting keeps the order in which these scenes are built,
        // and their errors reported, the same from run to run.
        std::sort(unlisted.begin(), unlisted.end());
        scenes.insert(scenes.end(), unlisted.begin(), unlisted.end());
        for (const auto& scene : scenes) {
            // Build without running anything: no scene load is finished, no hook runs.
            Scene& s = engine.BeginScene(scene.stem().string(), -1);
            SceneData::BuildScene(scene, errors);
            auto roots = s.Roots();
            for (SceneObject* root : roots) engine.DestroyImmediate(*root);
        }
        for (auto& entry : std::filesystem::recursive_directory_iterator(
                 assetsDir / "prefabs", std::filesystem::directory_options::skip_permission_denied, ec)) {
            if (entry.path().extension() != ".json") continue;
            SceneData::Prefab(std::filesystem::relative(entry.path(), assetsDir), errors);
        }
    }
    // Comes after the block, so an engine made there is gone before the assets are; errors logged
    // during its teardown are still counted below.
    AssetDatabase::Instance().Clear();
    if (const int count = logged.Count(); count > 0)
        errors.push_back({"", "", "", "",
                          std::to_string(count) + " error(s) were logged while the files were read (above)"});
    return errors;
}

}  // namespace platform
