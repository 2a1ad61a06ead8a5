#pragma once
// The city's stages of enemy cars. A stage spawns a fixed set of cars; once all of them are destroyed
// and no criminal they dropped is left lying, the next stage loads, and the last stage repeats for as
// long as the game is played. The stage index is saved under the manager's own key.
//
// It lives with the enemy cars rather than with the experience levels: it drives the car spawner and
// waits on the prisoner manager, both of which sit in this folder, above progression.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class LevelManager : public platform::Behaviour {
public:
    struct LevelData {
        // Element i is the number of enemy cars of car level i + 1 this stage spawns.
        std::vector<int> enemyAmountOnEachLevel;
        // Switched on when the stage loads (and left on afterwards).
        std::vector<platform::Ref<platform::SceneObject>> objectsToAcitve;
        platform::SceneEvent<> OnLevelLoad;

        static void Describe(platform::TypeBuilder<LevelData>& t) {
            t.Field("enemyAmountOnEachLevel", &LevelData::enemyAmountOnEachLevel)
                .Field("objectsToAcitve", &LevelData::objectsToAcitve)
                .Field("OnLevelLoad", &LevelData::OnLevelLoad);
        }
    };

    // Raised with the stage index whenever a stage loads, after the stage's own event: the place to
    // bind what changes with the stage number, such as the environment.
    platform::SceneEvent<int> OnLevelLoad;

    static void Describe(platform::TypeBuilder<LevelManager>& t) {
        t.Field("OnLevelLoad", &LevelManager::OnLevelLoad)
            .Field("saveKey", &LevelManager::saveKey)
            .Field("_currentLevelIndex", &LevelManager::_currentLevelIndex)
            .Field("_levels", &LevelManager::_levels)
            .Operation("CheckFinishLevel", &LevelManager::CheckFinishLevel);
    }

    // Reads the saved stage and loads it.
    void Start() override;
    // Spawns the current stage's cars, raises its events and switches its objects on. An index past
    // the stages means the last one, which repeats.
    void LoadLevel();
    // Moves on to the next stage once no enemy car is alive and no dropped criminal is uncaught;
    // otherwise does nothing. Scenes call it from what ends a fight: a car's death, a catch.
    void CheckFinishLevel();
    void SaveLevel();

    int CurrentLevelIndex() const { return _currentLevelIndex; }
    const std::vector<LevelData>& Levels() const { return _levels; }

private:
    std::string saveKey;
    int _currentLevelIndex = 0;
    std::vector<LevelData> _levels;
};
