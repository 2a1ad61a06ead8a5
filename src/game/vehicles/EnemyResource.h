#pragma once
// A criminal that jumped out of a wrecked enemy car. It is a pooled flying object of its own type,
// like the money note. Thrown out of the wreck it counts among the uncaught criminals, which keeps the
// level sequence from advancing; then either it flies straight into the police car that rammed the
// wreck (granting its experience at once and becoming a carried prisoner), or, while that car is full,
// it lies waiting with its pick-up volume on until a car with room drives into it.
#include <vector>

#include "game/economy/Resource.h"
#include "game/stacks/AnimatedPooledObject.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/stacks/ObjectScaleAnimationSettings.h"
#include "platform/events/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"

class Car;

class EnemyResource final : public AnimatedPooledObject<EnemyResource> {
public:
    static void Describe(platform::TypeBuilder<EnemyResource>& t);

    platform::SceneEvent<> OnLevelSet;
    platform::SceneEvent<> OnSetForCollect;
    platform::SceneEvent<> OnCollect;

    // 1-based criminal level; every change applies the level's record (through OnLevelSet).
    int Level() const { return _level; }
    void SetLevel(int level);
    // The experience granted on capture.
    int GiveXP() const { return _giveXP; }
    void SetGiveXP(int xp) { _giveXP = xp; }
    platform::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    // The car it flies to, once caught.
    Car* TargetCar() const;
    bool IsWaitingForCollect() const;

    // Thrown out of a wreck from `spawnPosition`, and counted as uncaught.
    void Explode(platform::Transform* spawnPosition);
    // Lies waiting with its pick-up volume on.
    void SetUpForCollect();
    // Caught by `car`: the experience is granted and the prisoner counted at once, then the criminal
    // flies into the car and goes back to its pool.
    void JumpToCar(Car* car);

    void Awake() override;
    void Spawn() override;
    void Despawn() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void Update() override;

private:
    void Landed();
    // A blast can throw a criminal off the roads, past a kerb or against a wall where no car can
    // drive up to him; lying there he would keep his stage from ever ending. Once he has had time to
    // land he is moved onto the nearest road.
    void BringWithinReachOfTheCars();
    // A flight is the tween's to move, not the physics': the body stops falling and its solid
    // colliders go off, so it neither drops off the path nor knocks away the criminals it passes.
    void SetFlying(bool flying);

    platform::Ref<Resource> experience;
    int _level = 1;
    int _giveXP = 1;
    float _returnToPoolAfter = 1;
    platform::Ref<platform::Rigidbody> _rigidbody;
    platform::Ref<platform::Collider> _collectTrigger;
    platform::Ref<Car> _car;
    ObjectScaleAndMoveAnimationSettings _resourceTravelSettings;
    // Time spent lying since he was set up for collecting, until he is settled: brought within the
    // cars' reach and made still.
    float _lyingFor = 0;
    bool _reachChecked = false;
    // The criminal's solid colliders (its pick-up volume aside).
    std::vector<platform::Ref<platform::Collider>> _bodyColliders;
};

class EnemyResourcePool final : public GlobalObjectPool<EnemyResource> {
public:
    static void Describe(platform::TypeBuilder<EnemyResourcePool>& t) { DescribeFields(t); }
};
