/*
 * Checks a store of string values kept in one JSON file: values are changed in memory, marked as
 * pending, and written when Save() is called. Most tests reopen or inspect the file to see what
 * really reached the disk. Others cover files that cannot be read or written, and the shared
 * instances, where one file must map to one store object.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::KeyValueStore;
using testsupport::TempDir;

TEST(KeyValueStore, ValuesSurviveSaveAndReload) {
    TempDir dir;
    // The "prefs" directory does not exist yet, so Save() has to create it.
    const fs::path file = dir / "prefs" / "Preferences.json";
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("money"));
        EXPECT_EQ(store.GetString("money", "none"), "none");
        store.SetString("money", "1500");
        // Quotes need escaping in JSON and the last character is two bytes of UTF-8; both must
        // come back unchanged.
        store.SetString("name", "Officer \"K\" \xc3\xa9");
        store.SetString("gone", "soon");
        store.DeleteKey("gone");
        EXPECT_EQ(store.GetString("money"), "1500");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.GetString("money"), "1500");
    EXPECT_EQ(reloaded.GetString("name"), "Officer \"K\" \xc3\xa9");
    EXPECT_FALSE(reloaded.HasKey("gone"));
    // Loading is not a change, so a store fresh from disk has nothing to save.
    EXPECT_FALSE(reloaded.IsDirty());
    EXPECT_TRUE(nlohmann::json::parse(*platform::ReadTextFile(file)).is_object());
}

TEST(KeyValueStore, SaveWritesOnlyWhenSomethingChanged) {
    TempDir dir;
    const fs::path file = dir / "Preferences.json";
    KeyValueStore store(file);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(file)) << "nothing to write yet";

    store.SetString("k", "v");
    ASSERT_TRUE(store.Save());
    // Removing the file behind the store's back makes a write visible: if a later Save() wrote
    // anything, the file would be there again.
    ASSERT_TRUE(platform::DeleteFile(file));
    EXPECT_TRUE(store.Save());
    // Setting the value already stored and deleting an absent key must not mark the store as
    // changed.
    store.SetString("k", "v");
    store.DeleteKey("absent");
    EXPECT_FALSE(store.IsDirty()) << "neither call changed anything";
    EXPECT_FALSE(fs::exists(file));

    store.DeleteKey("k");
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    // Deleting the last key still counts as a change, and what is written is an empty object, not
    // an empty file, which would be unusable on the next load.
    EXPECT_EQ(nlohmann::json::parse(*platform::ReadTextFile(file)), nlohmann::json::object());
}

TEST(KeyValueStore, FailedSaveKeepsChangesPending) {
    TempDir dir;
    ASSERT_TRUE(platform::WriteTextFile(dir / "file", "x"));
    // The parent is a regular file, so saving cannot succeed. The change has to stay pending for a
    // later attempt.
    KeyValueStore store(dir / "file" / "Preferences.json");
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.IsDirty());
}

TEST(KeyValueStore, UnusableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Cut off mid-string, valid JSON of the wrong kind, no content, and bytes that are not UTF-8.
    const std::string broken[] = {"{\"money\": \"15", "[\"not\", \"an object\"]", "", "\xff\xfe{}"};
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        TempDir dir;
        const fs::path file = dir / "Preferences.json";
        ASSERT_TRUE(platform::WriteTextFile(file, text));

        KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("money"));
        EXPECT_FALSE(fs::exists(file));
        // Counts the copies kept aside: exactly one, with the original bytes, so nothing the user
        // had is lost.
        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().starts_with("Preferences.json.corrupt-")) {
                EXPECT_EQ(platform::ReadTextFile(entry.path()), text);
                ++kept;
            }
        }
        EXPECT_EQ(kept, 1u);

        store.SetString("money", "1");
        ASSERT_TRUE(store.Save());
        // A second store reads the file anew, which shows that the path is usable again after the
        // broken file was moved away.
        EXPECT_EQ(KeyValueStore(file).GetString("money"), "1");
    }
}

TEST(KeyValueStore, NonStringValuesAreKeptAsTheirText) {
    TempDir dir;
    const fs::path file = dir / "Preferences.json";
    ASSERT_TRUE(platform::WriteTextFile(file, R"({"count": 3, "on": true, "name": "x"})"));
    KeyValueStore store(file);
    EXPECT_EQ(store.GetString("count"), "3");
    EXPECT_EQ(store.GetString("on"), "true");
    EXPECT_EQ(store.GetString("name"), "x");
}

TEST(KeyValueStore, SharedStoreLivesInTheDataDirectory) {
    TempDir dir;
    platform::SetDataDirectoryOverride(dir.Path());
    // The override must be in force at the first use of the shared store in this process, because
    // its path stays fixed from then on: clearing the override right after changes neither the
    // object nor its path.
    KeyValueStore& store = KeyValueStore::Shared();
    platform::ClearDataDirectoryOverride();
    EXPECT_EQ(&store, &KeyValueStore::Shared());
    EXPECT_EQ(store.Path(), dir / "Preferences.json");
}

TEST(KeyValueStore, OneFileIsOneStoreHoweverItIsSpelled) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    KeyValueStore& store = KeyValueStore::At(dir / "Preferences.json");
    // "sub/.." leads back to the same directory, so paths have to be normalised before stores are
    // looked up. Two objects for one file would overwrite each other's changes.
    EXPECT_EQ(&store, &KeyValueStore::At(dir / "sub" / ".." / "Preferences.json"));
    EXPECT_NE(&store, &KeyValueStore::At(dir / "sub" / "Preferences.json"));
    store.SetString("a", "1");
    EXPECT_EQ(KeyValueStore::At(dir / "./Preferences.json").GetString("a"), "1");
}
