#include "game/vehicles/EnemyCar.h"

#include <string>

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableManager.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCarDestroyer.h"
#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/Roads.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

void EnemyCar::Describe(platform::TypeBuilder<EnemyCar>& t) {
    t.Field("_carLevel", &EnemyCar::_carLevel)
        .Field("_dropLevelEnemies", &EnemyCar::_dropLevelEnemies)
        .Field("_hitCooldown", &EnemyCar::_hitCooldown)
        .Field("_hitPoints", &EnemyCar::_hitPoints)
        .Field("_pullDownForce", &EnemyCar::_pullDownForce)
        .Field("_enemyRigidbody", &EnemyCar::_enemyRigidbody)
        .Field("_colliders", &EnemyCar::_colliders)
        .Field("_disappearAfter", &EnemyCar::_disappearAfter)
        .Field("_disableColliderIn", &EnemyCar::_disableColliderIn)
        .Field("_enemyAgent", &EnemyCar::_enemyAgent)
        .Field("_destinationController", &EnemyCar::_destinationController)
        // Each criminal is a pooled object handed out at once when the car explodes.
        .Field("_enemyAmount", &EnemyCar::_enemyAmount, platform::FieldRange{0, 1000})
        .Field("_spawnPoint", &EnemyCar::_spawnPoint)
        .Field("_carPointFinder", &EnemyCar::_carPointFinder)
        .Field("OnLevelSet", &EnemyCar::OnLevelSet)
        .Field("OnGetHit", &EnemyCar::OnGetHit)
        .Field("OnDeath", &EnemyCar::OnDeath)
        .Operation("SetLevel", &EnemyCar::SetLevel)
        .Operation("SetHitPoints", &EnemyCar::SetHitPoints)
        .Operation("TakeDamage", &EnemyCar::TakeDamage)
        .Operation("CheckHealth", &EnemyCar::CheckHealth)
        .Operation("Die", &EnemyCar::Die)
        .Operation("DropResources", &EnemyCar::DropResources)
        .Operation("DisableColliders", &EnemyCar::DisableColliders);
}

void EnemyCar::Awake() {
    // A car that leaves these empty means the ones on the car itself.
    if (!_enemyRigidbody) _enemyRigidbody.Reset(GetComponent<platform::Rigidbody>());
    if (!_enemyAgent) _enemyAgent.Reset(GetComponent<platform::NavMeshAgent>());
    if (!_destinationController) _destinationController.Reset(GetComponent<CharacterControllerDestination>());
    if (!_carPointFinder) _carPointFinder.Reset(GetComponent<CarPointFinder>());
    if (platform::Rigidbody* body = _enemyRigidbody.Get()) {
        _freeConstraints = body->Constraints();
        _freeUseGravity = body->UseGravity();
    }
    SetSteering(true);
}

Car* EnemyCar::OtherCar() const {
    return otherCar.Get();
}

void EnemyCar::SetLevel(int level) {
    _carLevel = level;
    OnLevelSet.Invoke();
}

void EnemyCar::SetHitPoints(int hitPoints) {
    _hitPoints = hitPoints;
    OnGetHit.Invoke();
}

void EnemyCar::SetSteering(bool steering) {
    platform::Rigidbody* body = _enemyRigidbody.Get();
    if (!body) return;
    if (steering) {
        body->SetVelocity(platform::Vec3(0.0f));
        body->SetAngularVelocity(platform::Vec3(0.0f));
        body->SetUseGravity(false);
        body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
    } else {
        body->SetConstraints(_freeConstraints);
        body->SetUseGravity(_freeUseGravity);
        body->WakeUp();
    }
}

void EnemyCar::GetHit(platform::Vec3 impulse, float torquePower, Car* car, int speedPercentage) {
    if (_gotHit || _dead) return;
    GameplayEvents::Get().OnRam.Invoke();
    _gotHit = true;
    _hitTimer = 0;
    otherCar.Reset(car);
    if (CharacterControllerDestination* controller = _destinationController.Get())
        controller->SetEnabled(false);
    if (platform::NavMeshAgent* agent = _enemyAgent.Get()) agent->SetEnabled(false);

    if (platform::Rigidbody* body = _enemyRigidbody.Get()) {
        SetSteering(false);
        body->AddForce(impulse, platform::ForceMode::Impulse);
        body->AddForce(platform::Vec3(0, -_pullDownForce, 0), platform::ForceMode::Acceleration);
    } else if (!_reportedNoBody) {
        // The ram still counts; there is only nothing to knock away.
        KelvoLogger::Warning("The enemy car has no rigid body: the ram does not move it.", &GetSceneObject());
        _reportedNoBody = true;
    }
    _lastImpulse = impulse * torquePower;

    int damage = 1;
    if (car) {
        if (const EnemyCarDestroyer* destroyer = car->GetComponent<EnemyCarDestroyer>()) {
            if (destroyer->GetSpeedPercantage() >= static_cast<float>(speedPercentage)) damage = 2;
        } else {
            KelvoLogger::Warning(
                "The ramming car has no enemy car destroyer to tell its speed: the ram counts once.",
                &car->GetSceneObject());
        }
    }
    TakeDamage(damage);
}

void EnemyCar::TakeDamage(int damage) {
    _hitPoints -= damage;
    PlayableManager::PlayAtPosition("car_hit", GetTransform().Position());
    OnGetHit.Invoke();
    if (_hitPoints <= 0) Die();
}

void EnemyCar::CheckHealth() {
    if (_hitPoints <= 0) Die();
}

void EnemyCar::Die() {
    if (_dead || _dying) return;
    _dying = true;
    GameplayEvents::Get().OnEnemyCarDestroyed.Invoke();
    PlayableManager::PlayAtPosition("car_explosion", GetTransform().Position());
    DropResources();
    if (platform::Rigidbody* body = _enemyRigidbody.Get()) {
        // A wreck is the physics' to move, whatever stopped it steering before.
        SetSteering(false);
        body->AddTorque(_lastImpulse, platform::ForceMode::Impulse);
    }
    _hitPoints = 0;
    // Dead before its death is reported: whatever the events call (the stage's finish, say) no longer
    // counts it among the cars alive.
    _dead = true;
    OnDeath.Invoke(this);
    OnEnemyCarDeath.Invoke(this);
    // A wreck never steers again.
    if (CharacterControllerDestination* controller = _destinationController.Get())
        controller->SetEnabled(false);
    if (platform::NavMeshAgent* agent = _enemyAgent.Get()) agent->SetEnabled(false);
}

void EnemyCar::DropResources() {
    if (_enemyAmount <= 0) return;
    auto* pool = EnemyResourcePool::GetPool();
    if (!pool) {
        KelvoLogger::Warning("There is no criminal pool: the enemy car drops nobody.", &GetSceneObject());
        return;
    }
    PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance();
    platform::Transform* from = _spawnPoint ? _spawnPoint.Get() : &GetTransform();
    for (int i = 0; i < _enemyAmount; ++i) {
        EnemyResource* criminal = pool->GetObject();
        if (!criminal) {
            KelvoLogger::Warning("The criminal pool is exhausted: the enemy car drops " + std::to_string(i) +
                                     " of its " + std::to_string(_enemyAmount) + " criminals.",
                                 &GetSceneObject());
            return;
        }
        criminal->SetLevel(_dropLevelEnemies);
        criminal->Explode(from);
        // Fullness is asked for each in turn: a car that fills up during the drop leaves the rest lying.
        // Without a police car to fly to (a car that died without a ram) they lie waiting too.
        Car* car = otherCar.Get();
        if (!car || !prisoners || prisoners->IsFull()) {
            criminal->SetUpForCollect();
        } else {
            criminal->JumpToCar(car);
        }
    }
}

void EnemyCar::DisableColliders() {
    for (const auto& c : _colliders)
        if (platform::Collider* collider = c.Get()) collider->SetEnabled(false);
}

void EnemyCar::Update() {
    const float dt = platform::Time::DeltaTime();
    if (_gotHit) {
        _hitTimer += dt;
        if (_hitTimer >= _hitCooldown) {
            _gotHit = false;
            if (!_dead) {
                SetSteering(true);
                platform::NavMeshAgent* agent = _enemyAgent.Get();
                if (agent) agent->SetEnabled(true);
                if (CharacterControllerDestination* controller = _destinationController.Get())
                    controller->SetEnabled(true);
                if (agent) BackOntoTheRoad(*agent);
            }
        }
    }
    if (_dead) {
        _deadTimer += dt;
        if (_deadTimer >= _disappearAfter && !_destroyRequested) {
            _destroyRequested = true;
            platform::Engine::Destroy(GetSceneObject());
        }
        if (_deadTimer >= _disableColliderIn && !_collidersDisabled) {
            _collidersDisabled = true;
            DisableColliders();
        }
    }
}

void EnemyCar::BackOntoTheRoad(platform::NavMeshAgent& agent) {
    // A ram can throw a car off the roads (onto a pavement, say); standing there its agent never
    // steers again and its body stays held, so no ram could ever reach it and its stage would never
    // end. It is put back on the nearest road and drives on to its waypoint.
    if (agent.IsOnNavMesh()) return;
    platform::Vec3 road;
    if (!NearestRoad(agent.AgentTypeName(), GetTransform().Position(), road) || !agent.Warp(road)) return;
    const CarPointFinder* finder = _carPointFinder.Get();
    CharacterControllerDestination* controller = _destinationController.Get();
    if (finder && finder->CurrentPoint() && controller)
        controller->SetDestination(finder->CurrentPoint()->GetTransform().Position());
}
