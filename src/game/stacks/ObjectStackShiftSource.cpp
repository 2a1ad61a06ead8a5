/*
 * Computes how far a stack sways at a given height. While the mover moves, its intensity charges a
 * force between 0 and 1 that sets the sway directly. Once it stops, that force becomes the joint's
 * starting height, and the sway then follows the joint, which a spring can swing back to rest.
 */
#include "game/stacks/ObjectStackShiftSource.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Math.h"

void CharacterMoveIntensityTracker::Awake() {
    _movementController.Reset(GetComponent<IMovingObject>());
}

float CharacterMoveIntensityTracker::ShiftIntensity() const {
    const IMovingObject* mover = _movementController.Get();
    return mover ? mover->MoveIntensity() : 0.0f;
}

void ObjectStackShiftSource::Describe(platform::TypeBuilder<ObjectStackShiftSource>& t) {
    t.Field("_shiftIntensitySource", &ObjectStackShiftSource::_shiftIntensitySource)
        .Field("_shiftJoint", &ObjectStackShiftSource::_shiftJoint)
        .Field("_maxHeight", &ObjectStackShiftSource::_maxHeight)
        .Field("_multiplier", &ObjectStackShiftSource::_multiplier)
        .Field("_shiftSpeed", &ObjectStackShiftSource::_shiftSpeed)
        .Field("_shiftPositionCorrection", &ObjectStackShiftSource::_shiftPositionCorrection)
        .Field("_heightCurve", &ObjectStackShiftSource::_heightCurve)
        .Field("_collectedForce", &ObjectStackShiftSource::_collectedForce)
        .Field("_shiftMultiplier", &ObjectStackShiftSource::_shiftMultiplier);
}

void ObjectStackShiftSource::Start() {
    if (platform::Transform* joint = _shiftJoint.Get()) joint->SetLocalPosition(platform::Vec3(0.0f));
}

float ObjectStackShiftSource::MoveIntensity() const {
    const ShiftIntensitySource* source = _shiftIntensitySource.Get();
    return source ? source->ShiftIntensity() : 0.0f;
}

void ObjectStackShiftSource::Update() {
    if (!_shiftIntensitySource) return;
    platform::Transform* joint = _shiftJoint.Get();
    const float intensity = MoveIntensity();
    if (intensity > 0) {
        // Faster than half intensity builds the sway up, slower lets it decay.
        _collectedForce = platform::Clamp01(_collectedForce +
                                            (2 * intensity - 1) * platform::Time::DeltaTime() * _shiftSpeed);
        _shiftMultiplier = _collectedForce;
        return;
    }
    // Runs on the first still frame only: clearing the force afterwards leaves the joint free to
    // swing instead of being lifted again each frame.
    if (_collectedForce > 0) {
        if (joint) {
            platform::Vec3 p = joint->LocalPosition();
            p.y = _collectedForce;
            joint->SetLocalPosition(p);
        }
        _collectedForce = 0;
    }
    // Without a joint the sway at rest is the correction alone.
    _shiftMultiplier = (joint ? joint->LocalPosition().y : 0.0f) + _shiftPositionCorrection;
}

float ObjectStackShiftSource::GetShiftAmount(float height) {
    // A zero _maxHeight samples the curve at 0 rather than dividing by zero. Height 1 with
    // _maxHeight 2 samples it at 0.5.
    const float relative = _maxHeight != 0 ? height / _maxHeight : 0.0f;
    return _heightCurve.Evaluate(relative) * _multiplier * _shiftMultiplier;
}

void ShiftJointSpring::Describe(platform::TypeBuilder<ShiftJointSpring>& t) {
    t.Field("_stiffness", &ShiftJointSpring::_stiffness).Field("_damping", &ShiftJointSpring::_damping);
}

void ShiftJointSpring::Update() {
    const float dt = platform::Time::DeltaTime();
    if (dt <= 0) return;
    platform::Transform& t = GetTransform();
    platform::Vec3 p = t.LocalPosition();
    // Semi-implicit Euler stays stable at frame-sized steps for these stiffnesses.
    _velocity += (-_stiffness * p.y - _damping * _velocity) * dt;
    p.y += _velocity * dt;
    // Both must be small: a swinging joint also passes through 0, but at speed, and stopping it
    // there would cut the swing short.
    if (std::abs(p.y) < 1e-5f && std::abs(_velocity) < 1e-4f) {
        p.y = 0;
        _velocity = 0;
    }
    t.SetLocalPosition(p);
}
