#pragma once
// Scene files, prefab files and template copies.
//
// A scene file:
//   {"objects": [ <object>, ... ]}
// An object:
//   {"name": "Table", "active": true, "layer": 0, "tag": "Untagged",
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "UnlockableObject", "enabled": true, "_databaseId": "table_1", ...}],
//    "children": [ <object>, ... ]}
// or an instance of a prefab, with optional overrides of its components' fields:
//   {"prefab": "prefabs/MoneyPile.json", "name": "Pile", "position": [...],
//    "overrides": {"": {"MoneyStack": {"_saveKey": "pile_1"}}, "Child/Path": {...}},
//    "children": [...]}
// A prefab file is one object. It may itself be an instance of another prefab ({"prefab": ..., with
// its own settings, overrides, components and children on top}), and that one of another: an instance
// is built from the whole chain, the outermost file's settings and overrides winning, and each file's
// paths start at the instance's root. References in field values:
//   {"ref": "Path/To/Object"}                      the object, or the first of its components that fits
//   {"ref": "Path", "component": "TypeName", "index": 0}
//   {"asset": "Name"}                              a configuration asset
//   {"prefab": "prefabs/X.json"}                   a template (for pools and spawners)
//   null                                           nothing
// Paths are names joined by "/": from the file's top in a scene, from the prefab's root inside a prefab
// ("" is the root itself).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/reflect/DataContext.h"

namespace platform {

namespace SceneData {

// Where data files are looked up (the assets folder); paths in data are relative to it.
void SetDataRoot(std::filesystem::path root);
const std::filesystem::path& DataRoot();

// Reads and parses a data file (relative to the data root, or absolute); adds an error on failure.
// Only regular files within the size and nesting limits of DataFile.h are read.
std::optional<Json> ReadDataFile(const std::filesystem::path& file, std::vector<DataError>& errors);

// Where data files come from instead of the disk: given the path as the data names it, the file's
// text, or nullopt with the reason in `error`. Tools and tests that load data from memory install one;
// an empty function goes back to the disk under the data root.
using DataFileReader =
    std::function<std::optional<std::string>(const std::filesystem::path& file, std::string& error)>;
void SetDataFileReader(DataFileReader reader);

// Builds the objects of a scene file into the active scene (between Engine::BeginScene and
// FinishSceneLoad). Returns false when anything was wrong; every error is in `errors`.
bool BuildScene(const std::filesystem::path& file, std::vector<DataError>& errors);
bool BuildSceneFromJson(const Json& document, const std::string& fileName, std::vector<DataError>& errors);

// The template of a prefab file, built once into the engine's template scene. Null (with errors) on failure.
SceneObject* Prefab(const std::filesystem::path& file, std::vector<DataError>& errors);

// Resolves {"prefab": "prefabs/X.json"}: the template's root, or the first of its components that is
// wanted. Throws DataException when it cannot.
Object* ResolvePrefabReference(const Json& value, const std::function<bool(Object*)>& wanted,
                               std::string_view wantedName, std::vector<DataError>& errors);

}  // namespace SceneData

// Copies an object tree with all its components and their configured values. References inside the
// original that point into it point into the copy; all others stay. Creation hooks of the copy run
// once it is complete, in start-up priority order.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr);

}  // namespace platform
