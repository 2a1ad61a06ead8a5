// Fuzzing the data loader: file text in, objects, templates and assets out, every problem a data
// error. Nothing is read from or written to disk: the loader reads a small project held in memory, to
// which the input adds files.
//
// The first byte chooses what the rest is:
//   0  a scene file (scenes/Fuzz.json), built as the asset check builds scenes;
//   1  a prefab file (prefabs/Fuzz.json): built as a template, copied, and instanced in a scene;
//   2  an asset file (config/Fuzz.json), loaded with the project's own asset file;
//   3  all three, separated by lines "--": asset file, prefab file, scene file.
// Every input starts from a fresh engine and an empty asset database.
#include <map>
#include <string>
#include <string_view>

#include "fuzz/targets/FuzzTargets.h"
#include "game/GameTypes.h"
#include "game/foundation/GameSystems.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"

namespace {

using namespace platform;

// The project the input plays against: a pooled note and a floating text, the resources, settings and
// playables that name them.
const std::map<std::string, std::string>& BaseFiles() {
    static const std::map<std::string, std::string> files = {
        {"prefabs/MoneyNote.json", R"({"name": "MoneyNote", "components": [
            {"type": "Demo_MoneyObject", "_value": 1, "trail": {"ref": "", "component": "TrailRenderer"}},
            {"type": "TrailRenderer", "enabled": false}],
          "children": [{"name": "Note", "scale": [0.3, 0.04, 0.16],
            "components": [{"type": "MeshRenderer", "mesh": "cube", "color": "#3DBE5A"}]}]})"},
        {"prefabs/TextFadeAway.json", R"({"name": "TextFadeAway", "components": [
            {"type": "TextLabel", "text": "+0", "color": "#FFD84A", "alpha": 1, "fontSize": 48},
            {"type": "PlayableTextFadeAway", "_hasLifetime": true, "_lifeTime": 1,
             "_text": {"ref": "", "component": "TextLabel"}, "_duration": 1, "_ease": "OutQuad"}]})"},
        {"config/Base.json", R"({"assets": [
            {"type": "Resource", "name": "Money", "_id": "money", "_startingAmount": 0},
            {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Money"}]},
            {"type": "GameSettings", "name": "GameSettings", "TweensCapacity": 64, "SequencesCapacity": 16},
            {"type": "SharedPunchscaleAnimation", "name": "PilePunchScale", "_duration": 0.2},
            {"type": "PlayablePooledObjectDatabase", "name": "PlayableDatabase", "_entries": [
              {"Key": "fade_text", "Value": {"prefab": "prefabs/TextFadeAway.json"}, "StartSize": 2, "MaxSize": 4}]}]})"},
    };
    return files;
}

// The input split at lines that hold only "--", into at most `parts` pieces.
std::vector<std::string_view> Split(std::string_view text, size_t parts) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        size_t at = text.find("\n--\n");
        if (at == std::string_view::npos) break;
        out.push_back(text.substr(0, at));
        text.remove_prefix(at + 4);
    }
    out.push_back(text);
    return out;
}

void BuildAndDiscardScene(Engine& engine, const std::string& file, std::vector<DataError>& errors) {
    Scene& scene = engine.BeginScene("Fuzz", -1);
    SceneData::BuildScene(file, errors);
    auto roots = scene.Roots();
    for (SceneObject* root : roots) engine.DestroyImmediate(*root);
}

}  // namespace

int FuzzDataFiles(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        log::SetLevel(log::Level::Off);
        RegisterGameTypes(TypeRegistry::Instance());
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const int mode = data[0] % 4;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::map<std::string, std::string> files = BaseFiles();
    std::vector<std::string> assetFiles = {"config/Base.json"};
    bool hasPrefab = false, hasScene = false;
    switch (mode) {
        case 0:
            files["scenes/Fuzz.json"] = text;
            hasScene = true;
            break;
        case 1:
            files["prefabs/Fuzz.json"] = text;
            hasPrefab = true;
            break;
        case 2:
            files["config/Fuzz.json"] = text;
            assetFiles.push_back("config/Fuzz.json");
            break;
        default: {
            auto parts = Split(text, 3);
            files["config/Fuzz.json"] = parts[0];
            assetFiles.push_back("config/Fuzz.json");
            if (parts.size() > 1) files["prefabs/Fuzz.json"] = parts[1], hasPrefab = true;
            if (parts.size() > 2) files["scenes/Fuzz.json"] = parts[2], hasScene = true;
            break;
        }
    }
    SceneData::SetDataFileReader([&files](const std::filesystem::path& file, std::string& error) {
        auto it = files.find(file.lexically_normal().string());
        if (it == files.end()) {
            error = "no such file";
            return std::optional<std::string>();
        }
        return std::optional<std::string>(it->second);
    });
    AssetDatabase::Instance().Clear();
    {
        // The game's engine, with its tweens, physics and navigation: components reach for them as
        // they wake up (a stack's pulse starts a tween), exactly as in a real run.
        Engine engine;
        InstallGameSystems(engine);
        std::vector<DataError> errors;
        AssetDatabase::Instance().LoadFiles(
            std::vector<std::filesystem::path>(assetFiles.begin(), assetFiles.end()), errors);
        if (hasPrefab) {
            if (SceneObject* templ = SceneData::Prefab("prefabs/Fuzz.json", errors)) {
                // A copy runs the creation hooks of its components, as a pool's copy does.
                Scene& scene = engine.BeginScene("Copies", -1);
                Instantiate(*templ);
                auto roots = scene.Roots();
                for (SceneObject* root : roots) engine.DestroyImmediate(*root);
            }
            files["scenes/Instance.json"] =
                R"({"objects": [{"prefab": "prefabs/Fuzz.json", "name": "I"}, {"name": "Pool", "components": [
                    {"type": "Demo_MoneyObjectPool", "_pooledObject": {"prefab": "prefabs/Fuzz.json"}}]}]})";
            BuildAndDiscardScene(engine, "scenes/Instance.json", errors);
        }
        if (hasScene) BuildAndDiscardScene(engine, "scenes/Fuzz.json", errors);
    }
    AssetDatabase::Instance().Clear();
    SceneData::SetDataFileReader(nullptr);
    return 0;
}
