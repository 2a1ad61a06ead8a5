#include "game/vehicles/LevelManager.h"

#include <string>

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/vehicles/PrisonerResourceManager.h"

void LevelManager::Start() {
    const int stored = SaveManager::Download<int>(saveKey);
    _currentLevelIndex = stored;
    // Stages only count up, so a negative index is a damaged save: the game starts from the first.
    if (stored < 0) {
        KelvoLogger::Warning("The saved stage index " + std::to_string(stored) + " under '" + saveKey +
                                 "' is negative; the first stage is loaded",
                             &GetSceneObject());
        _currentLevelIndex = 0;
    }
    LoadLevel();
}

void LevelManager::LoadLevel() {
    if (_levels.empty()) {
        KelvoLogger::Warning("The stage manager has no stages: no enemy car is spawned", &GetSceneObject());
        return;
    }
    const int last = static_cast<int>(_levels.size()) - 1;
    if (_currentLevelIndex > last) _currentLevelIndex = last;
    if (_currentLevelIndex < 0) _currentLevelIndex = 0;
    const int index = _currentLevelIndex;
    GameplayEvents::Get().OnStageLoaded.Invoke(index);
    // The stage's reactions may reach back into the manager; the element stays where it is, since
    // nothing resizes the table while playing.
    const LevelData& stage = _levels[static_cast<size_t>(index)];

    if (EnemyCarSpawner* spawner = EnemyCarSpawner::Instance()) {
        spawner->SpawnEnemies(stage.enemyAmountOnEachLevel);
    } else {
        KelvoLogger::Warning(
            "There is no enemy car spawner: stage " + std::to_string(index) + " loads without its cars",
            &GetSceneObject());
    }
    stage.OnLevelLoad.Invoke();
    OnLevelLoad.Invoke(index);
    for (const auto& object : stage.objectsToAcitve)
        if (platform::SceneObject* o = object.Get()) o->SetActive(true);
}

void LevelManager::CheckFinishLevel() {
    EnemyCarSpawner* spawner = EnemyCarSpawner::Instance();
    if (!spawner) {
        // Without the spawner nobody can tell whether cars are still out there: the stage stays.
        KelvoLogger::Warning("There is no enemy car spawner: the stage cannot finish", &GetSceneObject());
        return;
    }
    if (spawner->CurrentEnemyCount() != 0) return;
    if (PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance();
        prisoners && prisoners->UncaughtPrisonerCount() > 0)
        return;
    ++_currentLevelIndex;
    SaveLevel();
    LoadLevel();
}

void LevelManager::SaveLevel() {
    SaveManager::Upload(saveKey, _currentLevelIndex);
}
