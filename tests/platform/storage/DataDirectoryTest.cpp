/*
 * Checks which setting decides the data directory. The fixture clears the environment variables
 * involved, each test sets the ones it needs to paths in a temporary directory, and the result of
 * DataDirectory() is compared after each change. Environment and override both belong to the whole
 * process, so TearDown has to undo both or later tests would see them.
 */
#include "platform/storage/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Sets the variables the data directory depends on for one test and puts the old values back.
class DataDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = ::getenv(name);
            // The value is copied because later environment changes may invalidate the pointer
            // from getenv. An empty optional records "was not set", which differs from set but
            // empty and is restored with unsetenv.
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        platform::ClearDataDirectoryOverride();
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    static void Set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

    static constexpr const char* kNames[] = {"SHIELDSTATION_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
    TempDir _dir;
};

}  // namespace

// Sources are added from the weakest to the strongest without removing any, so each new result
// shows that the latest one beats all those already set.
TEST_F(DataDirectoryTest, EachSourceWinsOverTheOnesAfterIt) {
    Set("HOME", _dir / "home");
    EXPECT_EQ(platform::DataDirectory(), _dir / "home" / ".local" / "share" / "ShieldStation");
    EXPECT_TRUE(fs::is_directory(_dir / "home" / ".local" / "share" / "ShieldStation")) << "created on use";

    Set("XDG_DATA_HOME", _dir / "xdg");
    EXPECT_EQ(platform::DataDirectory(), _dir / "xdg" / "ShieldStation");

    Set("SHIELDSTATION_DATA_DIR", _dir / "env");
    EXPECT_EQ(platform::DataDirectory(), _dir / "env");

    platform::SetDataDirectoryOverride(_dir / "flag");
    EXPECT_EQ(platform::DataDirectory(), _dir / "flag");
    EXPECT_TRUE(fs::is_directory(_dir / "flag"));

    // Clearing the override uncovers the environment variable again, which was still set
    // underneath.
    platform::ClearDataDirectoryOverride();
    EXPECT_EQ(platform::DataDirectory(), _dir / "env");
}

TEST_F(DataDirectoryTest, EmptyAndRelativeSettingsAreIgnored) {
    Set("HOME", _dir / "home");
    Set("SHIELDSTATION_DATA_DIR", "");
    Set("XDG_DATA_HOME", "relative/xdg");
    // An empty override counts as none at all. With the other two settings empty or relative, the
    // lookup has to fall through to HOME.
    platform::SetDataDirectoryOverride("");
    const fs::path expected = _dir / "home" / ".local" / "share" / "ShieldStation";
    EXPECT_EQ(platform::DataDirectory(), expected);
    EXPECT_TRUE(platform::DataDirectory().is_absolute());
}
