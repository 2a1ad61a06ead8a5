#pragma once
// The project index (assets/project.json): the scenes by build index and the asset files.
//   {"scenes": ["scenes/Start.json", null, "scenes/Gameplay.json"],
//    "assets": ["config/Resources.json", ...]}
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/reflect/DataContext.h"

namespace platform {

class Project {
public:
    // Reads project.json in `assetsDir`, makes it the data root and loads every asset file.
    bool Load(const std::filesystem::path& assetsDir, std::vector<DataError>& errors);

    // Lets the engine load scenes by build index from this project.
    void Install(Engine& engine) const;
    // Loads a scene now (at start-up): the first scene of a run, or one given on the command line.
    bool LoadFirstScene(Engine& engine, int buildIndex, std::vector<DataError>& errors) const;
    static bool LoadSceneFile(Engine& engine, const std::filesystem::path& file, std::vector<DataError>& errors);

    std::optional<std::filesystem::path> ScenePath(int buildIndex) const;
    const std::vector<std::optional<std::filesystem::path>>& Scenes() const { return _scenes; }
    const std::vector<std::filesystem::path>& AssetFiles() const { return _assets; }

    // Loads every scene, prefab and asset file of the project (with a throw-away engine) and returns
    // all errors at once; an error that some loading code only logged counts too. Run by
    // `shieldstation check-assets` and by the tests.
    static std::vector<DataError> CheckAll(const std::filesystem::path& assetsDir);

private:
    static bool LoadSceneAs(Engine& engine, const std::filesystem::path& file, int buildIndex,
                            std::vector<DataError>& errors);
    std::vector<std::optional<std::filesystem::path>> _scenes;
    std::vector<std::filesystem::path> _assets;
};

}  // namespace platform
