#pragma once
// On the police car: a collision with an enemy car is a ram. The enemy car is knocked away from the
// contact and upwards, and takes double damage when the police car drives at or above a share of its
// full speed.
#include "game/movement/CharacterControllerDirection.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeRegistry.h"

class Car;

class EnemyCarDestroyer : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<EnemyCarDestroyer>& t);

    platform::SceneEvent<> OnEnemyCarHit;

    int SpeedPercentToDestroyInstantly() const { return _speedPercentToDestroyInstantly; }
    // The car's speed now as a percentage of its full speed (its move intensity × 100); 0 without a
    // controller.
    float GetSpeedPercantage() const;

    void Awake() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    platform::Ref<Car> _car;
    platform::Ref<CharacterControllerDirection> _controller;
    int _speedPercentToDestroyInstantly = 75;
    float _hitBaseForce = 10;
    float _hitUpwardForce = 5;
    float _torquePower = 1;
};
