/*
 * Turns an enemy car's level into hit points, criminals to drop and a visible body, using a table
 * of records. SetUpCarLevel has to run first: it stores the car that SetState later reads. Both
 * find their record through LevelRecord, and both leave the car and its bodies as they are when
 * there is none.
 */
#include "game/vehicles/EnemyCarLevelHandler.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/EnemyCar.h"
#include "platform/core/Log.h"

void EnemyCarLevel::Describe(platform::TypeBuilder<EnemyCarLevel>& t) {
    t.Field("hitpoints", &EnemyCarLevel::hitpoints)
        // Each criminal is a pooled object handed out at once when the car explodes.
        .Field("enemyAmount", &EnemyCarLevel::enemyAmount, platform::FieldRange{0, 1000})
        .Field("enemyLevel", &EnemyCarLevel::enemyLevel)
        .Field("carStateParent", &EnemyCarLevel::carStateParent)
        .Field("carStates", &EnemyCarLevel::carStates);
}

void EnemyCarLevelHandler::Describe(platform::TypeBuilder<EnemyCarLevelHandler>& t) {
    t.Field("_car", &EnemyCarLevelHandler::_car)
        .Field("_carLevels", &EnemyCarLevelHandler::_carLevels)
        .Operation("SetUpCarLevel", &EnemyCarLevelHandler::SetUpCarLevel)
        .Operation("SetState", &EnemyCarLevelHandler::SetState);
}

const EnemyCarLevel* EnemyCarLevelHandler::LevelRecord(const EnemyCar& car) const {
    const int level = car.Level();
    // Levels count from 1 and the table from 0: with three records, level 3 reads index 2, while
    // levels 0 and 4 fall through to the warning.
    if (level >= 1 && level <= static_cast<int>(_carLevels.size()))
        return &_carLevels[static_cast<size_t>(level - 1)];
    KelvoLogger::Warning("The enemy car's level " + std::to_string(level) + " has no record (there are " +
                             std::to_string(_carLevels.size()) + ")",
                         &car.GetSceneObject());
    return nullptr;
}

void EnemyCarLevelHandler::SetUpCarLevel(EnemyCar* car) {
    if (!car) {
        KelvoLogger::Warning("No enemy car to set the level of.", &GetSceneObject());
        return;
    }
    // Stored before the lookup, so a car whose level has no record still replaces the previous
    // one.
    _car.Reset(car);
    const EnemyCarLevel* record = LevelRecord(*car);
    if (!record) return;
    car->SetEnemyAmount(record->enemyAmount);
    car->SetEnemyLevel(record->enemyLevel);
    car->InitializeHP(record->hitpoints);
    if (platform::Transform* parent = record->carStateParent.Get()) parent->GetSceneObject().SetActive(true);
    // The empty check must come first, since front() on an empty vector is undefined. Variants
    // other than the first are not switched off here.
    if (!record->carStates.empty())
        if (platform::SceneObject* intact = record->carStates.front().Get()) intact->SetActive(true);
}

void EnemyCarLevelHandler::SetState(int state) {
    // A line for whoever follows a chase in the debug log (every ram changes the body); at the usual
    // levels nothing is written or built.
    platform::log::Debug("Enemy car body state {} [{}]", state, GetSceneObject().Name());
    EnemyCar* car = _car.Get();
    if (!car) {
        KelvoLogger::Warning("The enemy car's level was never set up: no body to show.", &GetSceneObject());
        return;
    }
    // Looked up afresh on each call, so `state` counts within the bodies of the car's present
    // level.
    const EnemyCarLevel* record = LevelRecord(*car);
    if (!record) return;
    // Rejected before the loop, because an index matching no body would switch them all off.
    if (state < 0 || state >= static_cast<int>(record->carStates.size())) {
        KelvoLogger::Warning("The enemy car's level has no body state " + std::to_string(state) +
                                 " (there are " + std::to_string(record->carStates.size()) + ")",
                             &GetSceneObject());
        return;
    }
    // With three bodies and state 1, they go off, on, off; an empty link is skipped.
    for (size_t i = 0; i < record->carStates.size(); ++i)
        if (platform::SceneObject* body = record->carStates[i].Get())
            body->SetActive(static_cast<int>(i) == state);
}
