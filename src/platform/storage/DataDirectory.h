#pragma once
// Where the game keeps what must outlive a run: the save, preferences, analytics logs.
#include <filesystem>

namespace platform {

// The persistent data directory, chosen in this order: the override (the command line's --data-dir),
// the environment variable SHIELDSTATION_DATA_DIR, $XDG_DATA_HOME/ShieldStation, and
// $HOME/.local/share/ShieldStation. It is created when missing (a failure is logged; writes into it
// then report their own errors). Always an absolute path.
std::filesystem::path DataDirectory();

// The directory DataDirectory() gives, without creating it: for checking a run's settings before
// anything in the directory is touched.
std::filesystem::path ChosenDataDirectory();

// An empty path clears the override.
void SetDataDirectoryOverride(const std::filesystem::path& directory);
void ClearDataDirectoryOverride();

}  // namespace platform
