#pragma once
// Reading one data file (scene, prefab, asset file, project index) from disk or from memory, with the
// limits that keep a hostile or broken file from taking the game down: only regular files, a size
// limit, a bounded nesting depth, and every parser exception turned into an error message.
//
// The loader is recursive (objects in objects, records in records, prefabs in prefabs), so each walk
// over a document or a template is bounded as well; the limits live here so they are one set.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/DataContext.h"

namespace platform {

namespace DataLimits {
// Our biggest scene is a few hundred kilobytes; a data file beyond this is not one of ours.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;
// Arrays and objects inside each other in one document. A scene object costs two levels (the object
// and its "children" array), a component field a few more.
inline constexpr int kMaxDocumentDepth = 128;
// Scene objects inside each other, counting the objects of prefab instances and of templates that are
// built on the way.
inline constexpr int kMaxObjectDepth = 48;
// Prefabs that include or name one another while they are built (a -> b -> c ...).
inline constexpr int kMaxPrefabChain = 16;
// Records and arrays inside each other in one field value.
inline constexpr int kMaxValueDepth = 64;
}  // namespace DataLimits

// Parses the text of a data file. Nothing escapes: too deep, not JSON, or a number out of range
// (1e400) gives nullopt with the reason in `error`.
std::optional<Json> ParseDataText(std::string_view text, std::string& error);

// The text of a regular file of at most DataLimits::kMaxFileBytes. A missing file, a directory, a
// pipe or a device (which could block or never end) gives nullopt with the reason in `error`.
std::optional<std::string> ReadDataText(const std::filesystem::path& path, std::string& error);

}  // namespace platform
