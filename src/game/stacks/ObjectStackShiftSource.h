#pragma once
// The sway of a carried stack: it builds up while the carrier walks, is handed to a joint when the
// carrier stops (the joint's vertical offset then swings back to rest), and leaves a small constant
// lean while the carrier stands still.
#include "game/movement/IMovingObject.h"
#include "platform/core/Engine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/reflect/TypeRegistry.h"

class IObjectStackShiftSource {
public:
    virtual ~IObjectStackShiftSource() = default;
    // How far a level of the stack (a float height) is pushed back.
    virtual float GetShiftAmount(float height) = 0;
};

// How hard the carrier moves; 0 when still.
class ShiftIntensitySource : public platform::Behaviour {
public:
    virtual float ShiftIntensity() const = 0;
};

class CharacterMoveIntensityTracker final : public ShiftIntensitySource {
public:
    static void Describe(platform::TypeBuilder<CharacterMoveIntensityTracker>&) {}

    void Awake() override;
    float ShiftIntensity() const override;

private:
    platform::Ref<IMovingObject> _movementController;
};

class ObjectStackShiftSource final : public platform::Behaviour, public IObjectStackShiftSource {
public:
    static void Describe(platform::TypeBuilder<ObjectStackShiftSource>& t);

    void Start() override;
    void Update() override;

    float GetShiftAmount(float height) override;

    bool IsMoving() const { return MoveIntensity() > 0; }
    float MoveIntensity() const;

    // Read by tests and tools.
    float CollectedForce() const { return _collectedForce; }
    float ShiftMultiplier() const { return _shiftMultiplier; }

private:
    platform::Ref<ShiftIntensitySource> _shiftIntensitySource;
    platform::Ref<platform::Transform> _shiftJoint;
    float _maxHeight = 40;
    float _multiplier = 3;
    float _shiftSpeed = 1;
    float _shiftPositionCorrection = 0.1f;
    platform::AnimationCurve _heightCurve = platform::AnimationCurve::Constant(0, 1, 1);
    float _collectedForce = 0;
    float _shiftMultiplier = 0;
};

// Brings a shift joint's vertical offset back to rest as a damped spring, so a stack that was swaying
// when its carrier stopped swings forward past upright and settles.
class ShiftJointSpring final : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ShiftJointSpring>& t);

    void Update() override;

private:
    float _stiffness = 60;  // pull back per unit of offset, per second squared
    float _damping = 6;     // braking per unit of speed, per second
    float _velocity = 0;
};
