#pragma once
// The concrete game database: the GameData record under "gameData".
#include <optional>
#include <string>

#include "game/persistence/BaseDatabase.h"
#include "game/persistence/GameData.h"

class GameDatabase : public BaseDatabase {
public:
    static constexpr const char* kSaveKey = "gameData";

    // The live record of the running game; null until the save manager's start hook has raised
    // OnDownload. Subsystems read and write it in their Download() and Upload().
    static ::GameData* GameData() { return _gameData ? &*_gameData : nullptr; }
    static void SetGameData(::GameData data) { _gameData = std::move(data); }

    std::string DatabaseSaveKey() const override { return kSaveKey; }
    void Upload() override;
    void Download() override;

    static void Describe(platform::TypeBuilder<GameDatabase>& t) { t.Base<BaseDatabase>(); }

private:
    static inline std::optional<::GameData> _gameData;
};
