#pragma once
// Creates the enemy cars of a level at random spawn points and keeps the list of those alive, which
// the level sequence waits on. A car leaves the list the moment it dies.
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/vehicles/CarPoint.h"
#include "game/vehicles/EnemyCar.h"
#include "platform/reflect/TypeRegistry.h"

class EnemyCarSpawner : public Singleton<EnemyCarSpawner> {
public:
    static void Describe(platform::TypeBuilder<EnemyCarSpawner>& t);

    static EnemyCarSpawner* Instance() { return InstanceOrNull(); }

    // Element i is the number of cars of level i + 1 to create; each starts at a random spawn point
    // (several may share one) and drives off from there.
    void SpawnEnemies(const std::vector<int>& enemyArray);
    void RemoveEnemyCar(EnemyCar* car);
    // A uniformly random live car, or none when no enemy car is alive.
    EnemyCar* GetRandomCar();
    // The cars alive.
    int CurrentEnemyCount();
    const std::vector<platform::Ref<EnemyCar>>& EnemyCars() const { return _enemyCars; }

private:
    // A car destroyed without dying (its scene unloaded, say) or dead is alive no more.
    void DropGone();

    platform::Ref<EnemyCar> _enemyCarTemplate;
    std::vector<platform::Ref<CarPoint>> _spawnPoints;
    std::vector<platform::Ref<EnemyCar>> _enemyCars;
};
