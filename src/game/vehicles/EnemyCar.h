#pragma once
// An enemy car roaming the city between waypoints. A ram by the police car knocks it away and costs it
// one hit point, or two when the police car came fast enough; for a while after a hit it neither
// steers nor counts further rams. At no hit points left it explodes and drops its criminals: each
// flies into the police car while there is room there, the rest lie waiting to be driven over. The
// wreck's colliders go off after a while, and later the wreck itself.
#include <vector>

#include "game/movement/CharacterControllerDestination.h"
#include "game/vehicles/CarPointFinder.h"
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/events/SceneEvent.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"

class Car;

class EnemyCar : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<EnemyCar>& t);

    // Raised by every enemy car that dies, with the car.
    static inline platform::Event<EnemyCar*> OnEnemyCarDeath;

    platform::SceneEvent<> OnLevelSet;
    platform::SceneEvent<> OnGetHit;
    platform::SceneEvent<EnemyCar*> OnDeath;

    // 1-based; every change applies the level's record (through OnLevelSet).
    int Level() const { return _carLevel; }
    void SetLevel(int level);
    // The level of the criminals it drops.
    int EnemyLevel() const { return _dropLevelEnemies; }
    void SetEnemyLevel(int level) { _dropLevelEnemies = level; }
    // Inside the cooldown after a hit.
    bool GotHit() const { return _gotHit; }
    bool IsDead() const { return _dead; }
    int HitPoints() const { return _hitPoints; }
    // Raises OnGetHit.
    void SetHitPoints(int hitPoints);
    // Sets the hit points without an event (a level's start).
    void InitializeHP(int hitPoints) { _hitPoints = hitPoints; }
    int EnemyAmount() const { return _enemyAmount; }
    void SetEnemyAmount(int amount) { _enemyAmount = amount; }
    CarPointFinder* PointFinder() const { return _carPointFinder.Get(); }
    // The police car that hit it last.
    Car* OtherCar() const;

    // A ram by `car`: knocked by `impulse` and spun at death by impulse × torquePower; double damage
    // when the ramming car's speed percentage is at least `speedPercentage`. Ignored while stunned or
    // dead.
    void GetHit(platform::Vec3 impulse, float torquePower, Car* car, int speedPercentage);
    void TakeDamage(int damage);
    void CheckHealth();
    // Explodes, drops the criminals and reports the death; only the first call does anything.
    void Die();
    void DropResources();
    void DisableColliders();

    void Awake() override;
    void Update() override;

private:
    void BackOntoTheRoad(platform::NavMeshAgent& agent);

    // Whether the car is steered by its navigation agent (roaming) or left to the physics (knocked
    // away, or a wreck). The agent moves the car every frame and takes any move of the body as a
    // teleport, so while it steers the body is held still: no gravity, all axes frozen. It still meets
    // the police car as a dynamic body, which is what reports the ram.
    void SetSteering(bool steering);

    int _carLevel = 1;
    int _dropLevelEnemies = 1;
    bool _dead = false;
    bool _gotHit = false;
    float _hitCooldown = 1;
    int _hitPoints = 1;
    float _pullDownForce = 3;
    platform::Ref<platform::Rigidbody> _enemyRigidbody;
    std::vector<platform::Ref<platform::Collider>> _colliders;
    float _disappearAfter = 6;
    float _disableColliderIn = 3;
    platform::Ref<platform::NavMeshAgent> _enemyAgent;
    platform::Ref<CharacterControllerDestination> _destinationController;
    int _enemyAmount = 3;
    platform::Ref<platform::Transform> _spawnPoint;
    platform::Ref<CarPointFinder> _carPointFinder;
    platform::Vec3 _lastImpulse{0.0f};
    float _hitTimer = 0;
    float _deadTimer = 0;
    platform::Ref<Car> otherCar;

    // The body's own settings, given back when a hit frees it.
    platform::RigidbodyConstraints _freeConstraints = platform::RigidbodyConstraints::None;
    bool _freeUseGravity = true;
    // Die runs once even when a listener of its events calls it again.
    bool _dying = false;
    bool _destroyRequested = false;
    bool _collidersDisabled = false;
    bool _reportedNoBody = false;
};
