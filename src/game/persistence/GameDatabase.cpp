#include "game/persistence/GameDatabase.h"

#include "game/persistence/SaveManager.h"

void GameDatabase::Download() {
    std::optional<::GameData> stored = SaveManager::Download<std::optional<::GameData>>(DatabaseSaveKey());
    SetGameData(stored ? std::move(*stored) : ::GameData{});
}

void GameDatabase::Upload() {
    // Null before the first download: refused by the save handler with its error.
    SaveManager::Upload(DatabaseSaveKey(), GameData());
}
