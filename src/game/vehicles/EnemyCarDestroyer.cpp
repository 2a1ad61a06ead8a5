#include "game/vehicles/EnemyCarDestroyer.h"

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"

void EnemyCarDestroyer::Describe(platform::TypeBuilder<EnemyCarDestroyer>& t) {
    t.Field("_car", &EnemyCarDestroyer::_car)
        .Field("_controller", &EnemyCarDestroyer::_controller)
        .Field("_speedPercentToDestroyInstantly", &EnemyCarDestroyer::_speedPercentToDestroyInstantly)
        .Field("_hitBaseForce", &EnemyCarDestroyer::_hitBaseForce)
        .Field("_hitUpwardForce", &EnemyCarDestroyer::_hitUpwardForce)
        .Field("_torquePower", &EnemyCarDestroyer::_torquePower)
        .Field("OnEnemyCarHit", &EnemyCarDestroyer::OnEnemyCarHit);
}

void EnemyCarDestroyer::Awake() {
    // A police car that leaves these empty means the ones on the car itself.
    if (!_car) _car.Reset(GetComponent<Car>());
    if (!_controller) _controller.Reset(GetComponent<CharacterControllerDirection>());
}

float EnemyCarDestroyer::GetSpeedPercantage() const {
    const CharacterControllerDirection* controller = _controller.Get();
    if (!controller) return 0;
    // A controller with no base speed cannot move: it is at none of it.
    const float base = controller->BaseMoveSpeed();
    return base > 0 ? controller->CurrentMoveSpeed() / base * 100.0f : 0.0f;
}

void EnemyCarDestroyer::OnCollisionEnter(const platform::Collision& collision) {
    EnemyCar* enemy = collision.GetSceneObject().GetComponent<EnemyCar>();
    if (!enemy) return;
    // The normal points from the enemy car towards us: the push goes the other way.
    const platform::Vec3 n = collision.normal;
    const platform::Vec3 impulse = platform::Vec3(0, 1, 0) * _hitUpwardForce - n * _hitBaseForce;
    enemy->GetHit(impulse, _torquePower, _car.Get(), _speedPercentToDestroyInstantly);
    OnEnemyCarHit.Invoke();
}
