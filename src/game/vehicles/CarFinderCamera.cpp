/*
 * Points the virtual camera on its own object at a random enemy car, once per call.
 */
#include "game/vehicles/CarFinderCamera.h"

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/EnemyCarSpawner.h"

void CarFinderCamera::FindCar() {
    // Looked up on every call, replacing whatever the field held.
    _camera.Reset(GetComponent<platform::VirtualCamera>());
    platform::VirtualCamera* camera = _camera.Get();
    if (!camera) {
        KelvoLogger::Warning("The car finder has no virtual camera on its object.", &GetSceneObject());
        return;
    }
    EnemyCarSpawner* spawner = EnemyCarSpawner::Instance();
    // A missing spawner counts as no car.
    EnemyCar* car = spawner ? spawner->GetRandomCar() : nullptr;
    if (!car) return;
    camera->SetFollow(&car->GetTransform());
    camera->SetLookAt(&car->GetTransform());
}
