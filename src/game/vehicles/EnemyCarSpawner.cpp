#include "game/vehicles/EnemyCarSpawner.h"

#include <algorithm>
#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ListExtensions.h"
#include "platform/reflect/SceneData.h"

void EnemyCarSpawner::Describe(platform::TypeBuilder<EnemyCarSpawner>& t) {
    t.Field("_enemyCarTemplate", &EnemyCarSpawner::_enemyCarTemplate)
        .Field("_spawnPoints", &EnemyCarSpawner::_spawnPoints)
        .Operation("RemoveEnemyCar", &EnemyCarSpawner::RemoveEnemyCar);
}

void EnemyCarSpawner::SpawnEnemies(const std::vector<int>& enemyArray) {
    const EnemyCar* templ = _enemyCarTemplate.Get();
    if (!templ) {
        KelvoLogger::Warning("The enemy car spawner has no car template: no enemy car is made.",
                             &GetSceneObject());
        return;
    }
    // The working copy is never shortened: several cars may start at one point.
    std::vector<CarPoint*> points;
    for (const auto& p : _spawnPoints)
        if (CarPoint* point = p.Get()) points.push_back(point);
    if (points.empty()) {
        KelvoLogger::Warning("The enemy car spawner has no spawn point: no enemy car is made.",
                             &GetSceneObject());
        return;
    }
    for (size_t i = 0; i < enemyArray.size(); ++i) {
        for (int n = 0; n < enemyArray[i]; ++n) {
            CarPoint* point = *ListExtentions::RandomElement(points);
            platform::SceneObject& copy = platform::Instantiate(
                templ->GetSceneObject(), point->GetTransform().Position(), platform::Quat(1, 0, 0, 0));
            // A template kept in the scene is switched off, so that it does not drive about itself.
            copy.SetActive(true);
            EnemyCar* car = copy.GetComponent<EnemyCar>();
            if (!car) continue;  // the template is an EnemyCar's object, so its copy has one
            car->SetLevel(static_cast<int>(i) + 1);
            car->OnDeath.AddListener(this, &EnemyCarSpawner::RemoveEnemyCar);
            if (CarPointFinder* finder = car->PointFinder()) {
                finder->Initialize(point);
            } else {
                KelvoLogger::Warning("The enemy car has no waypoint finder: it stands where it was made.",
                                     &copy);
            }
            _enemyCars.emplace_back(car);
        }
    }
}

void EnemyCarSpawner::RemoveEnemyCar(EnemyCar* car) {
    auto it = std::find_if(_enemyCars.begin(), _enemyCars.end(),
                           [car](const platform::Ref<EnemyCar>& c) { return c.Get() == car; });
    if (it != _enemyCars.end()) _enemyCars.erase(it);
}

void EnemyCarSpawner::DropGone() {
    // A dying car is dropped here too: its death's own scene calls run before this spawner hears of it.
    std::erase_if(_enemyCars, [](const platform::Ref<EnemyCar>& c) { return !c || c->IsDead(); });
}

EnemyCar* EnemyCarSpawner::GetRandomCar() {
    DropGone();
    const auto car = ListExtentions::RandomElement(_enemyCars);
    return car ? car->Get() : nullptr;
}

int EnemyCarSpawner::CurrentEnemyCount() {
    DropGone();
    return static_cast<int>(_enemyCars.size());
}
