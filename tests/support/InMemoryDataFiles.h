#pragma once
// Data files kept in a map for a test, by the name data uses ("prefabs/X.json"), instead of on disk.
// Reading a name the map does not hold fails the way a missing file does.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/reflect/SceneData.h"

namespace testsupport {

// Points the data-file reader at `files` (which must outlive it) and back at the disk when it goes.
class InMemoryDataFiles {
public:
    explicit InMemoryDataFiles(const std::map<std::string, std::string>& files) {
        platform::SceneData::SetDataFileReader(
            [&files](const std::filesystem::path& file, std::string& error) {
                auto it = files.find(file.lexically_normal().string());
                if (it == files.end()) {
                    error = "no file " + file.string();
                    return std::optional<std::string>();
                }
                return std::optional<std::string>(it->second);
            });
    }
    ~InMemoryDataFiles() { platform::SceneData::SetDataFileReader(nullptr); }
    InMemoryDataFiles(const InMemoryDataFiles&) = delete;
    InMemoryDataFiles& operator=(const InMemoryDataFiles&) = delete;
};

}  // namespace testsupport
