#pragma once
// The playable ids of the game and the template, pool sizes of each: read once by the playable manager
// when the scene starts.
#include <string>
#include <vector>

#include "game/presentation/PlayablePooledObject.h"
#include "platform/core/Asset.h"
#include "platform/reflect/TypeRegistry.h"

struct PlayablePooledObjectEntry {
    std::string Key;
    platform::Ref<PlayablePooledObject> Value;
    // Initial room for inactive objects, and the most inactive objects kept; an object returned while
    // MaxSize are stored is destroyed.
    int StartSize = 10;
    int MaxSize = 100;

    static void Describe(platform::TypeBuilder<PlayablePooledObjectEntry>& t) {
        // One pool per key: a second entry with the same key would have no pool of its own.
        t.Field("Key", &PlayablePooledObjectEntry::Key, platform::Unique)
            .Field("Value", &PlayablePooledObjectEntry::Value)
            .Field("StartSize", &PlayablePooledObjectEntry::StartSize, platform::FieldRange{0, 10000})
            .Field("MaxSize", &PlayablePooledObjectEntry::MaxSize, platform::FieldRange{0, 100000})
            // An id without a template gets no pool: every effect, text or sound played by it is lost.
            .Validate([](const PlayablePooledObjectEntry& e, platform::Validation& v) {
                if (!e.Value) v.Error("Value", "the playable '" + e.Key + "' needs a template");
            });
    }
};

class PlayablePooledObjectDatabase : public platform::Asset {
public:
    static void Describe(platform::TypeBuilder<PlayablePooledObjectDatabase>& t) {
        t.Field("_entries", &PlayablePooledObjectDatabase::_entries);
    }

    const std::vector<PlayablePooledObjectEntry>& Entries() const { return _entries; }

    // For tests and tools.
    void SetEntries(std::vector<PlayablePooledObjectEntry> entries) { _entries = std::move(entries); }

private:
    std::vector<PlayablePooledObjectEntry> _entries;
};
