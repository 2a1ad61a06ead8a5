#pragma once
// Follows another node as if it were its child, without being parented to it: the pose relative to the
// fake parent is the one this node had at its start hook. Axes can be held at their recorded values,
// and position and rotation can trail behind smoothly.
#include "game/foundation/VectorExtensions.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

class FakeTransformChild : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<FakeTransformChild>& t);

    void Start() override;
    // After every update, so the fake parent has finished moving for the frame.
    void LateUpdate() override;

    // The recorded pose relative to the fake parent.
    const platform::Vec3& localPosition() const { return _originalPosition; }
    void SetLocalPosition(const platform::Vec3& v) { _originalPosition = v; }
    const platform::Quat& localRotation() const { return _originalRotation; }
    void SetLocalRotation(const platform::Quat& q) { _originalRotation = q; }
    const platform::Vec3& localScale() const { return _originalScale; }
    void SetLocalScale(const platform::Vec3& v) { _originalScale = v; }

protected:
    platform::Ref<platform::Transform> _fakeParentTransform;
    platform::Vec3 _originalPosition{0.0f};
    platform::Quat _originalRotation{1, 0, 0, 0};
    platform::Vec3 _originalScale{1.0f};
    Axis _ignoredPositionAxis = Axis::None;
    Axis _ignoredRotationAxis = Axis::None;
    bool _lerpPosition = false;
    float _positionLerpSpeed = 1;
    bool _lerpRotation = false;
    float _rotationLerpSpeed = 1;
    bool _syncScale = false;
};
