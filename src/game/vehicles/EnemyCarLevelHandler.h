#pragma once
// What an enemy car's level means for it: its hit points, how many criminals of which level it drops,
// and the body it shows. The car's OnLevelSet runs SetUpCarLevel with the car, so every level change
// applies the matching record; the scene shows the damaged and wrecked bodies through SetState.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class EnemyCar;

struct EnemyCarLevel {
    int hitpoints = 1;
    int enemyAmount = 1;
    int enemyLevel = 1;
    // Holds this level's bodies; the other levels' holders stay as the template has them.
    platform::Ref<platform::Transform> carStateParent;
    // This level's body variants, the intact one first.
    std::vector<platform::Ref<platform::SceneObject>> carStates;

    static void Describe(platform::TypeBuilder<EnemyCarLevel>& t);
};

class EnemyCarLevelHandler : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<EnemyCarLevelHandler>& t);

    // A level without a record is reported and changes nothing.
    void SetUpCarLevel(EnemyCar* car);
    // Shows body variant `state` of the car's level and hides the level's others.
    void SetState(int state);

    const std::vector<EnemyCarLevel>& CarLevels() const { return _carLevels; }

private:
    // The record of the remembered car's level, or null (reported) when there is none.
    const EnemyCarLevel* LevelRecord(const EnemyCar& car) const;

    platform::Ref<EnemyCar> _car;
    // Index = level - 1.
    std::vector<EnemyCarLevel> _carLevels;
};
