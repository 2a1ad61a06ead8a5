/*
 * Rebuilds this node's world pose each frame from a fake parent's transform and the offsets
 * recorded at start. LateUpdate computes the target, applies the held axes, then optionally
 * smooths towards it and writes the result. Without a fake parent the node stays as it is.
 */
#include "game/presentation/FakeTransformChild.h"

#include "platform/core/Time.h"

void FakeTransformChild::Describe(platform::TypeBuilder<FakeTransformChild>& t) {
    t.Field("_fakeParentTransform", &FakeTransformChild::_fakeParentTransform)
        .Field("_ignoredPositionAxis", &FakeTransformChild::_ignoredPositionAxis)
        .Field("_ignoredRotationAxis", &FakeTransformChild::_ignoredRotationAxis)
        .Field("_lerpPosition", &FakeTransformChild::_lerpPosition)
        .Field("_positionLerpSpeed", &FakeTransformChild::_positionLerpSpeed)
        .Field("_lerpRotation", &FakeTransformChild::_lerpRotation)
        .Field("_rotationLerpSpeed", &FakeTransformChild::_rotationLerpSpeed)
        .Field("_syncScale", &FakeTransformChild::_syncScale);
}

void FakeTransformChild::Start() {
    // The node's own local values are recorded, and LateUpdate applies them in the fake parent's
    // space.
    platform::Transform& own = GetTransform();
    _originalPosition = own.LocalPosition();
    _originalRotation = own.LocalRotation();
    _originalScale = own.LocalScale();
}

void FakeTransformChild::LateUpdate() {
    platform::Transform* parent = _fakeParentTransform.Get();
    if (!parent) return;
    platform::Transform& own = GetTransform();
    const float dt = platform::Time::DeltaTime();

    // An offset of (0, 0, 2) under an unrotated, unscaled parent at (5, 0, 0) gives (5, 0, 2).
    platform::Vec3 position = parent->TransformPoint(_originalPosition);
    position = VectorExtensions::IgnoreAxis(position, _ignoredPositionAxis, _originalPosition);

    platform::Quat rotation = parent->Rotation() * _originalRotation;
    if (_ignoredRotationAxis != Axis::None) {
        const platform::Vec3 euler = VectorExtensions::IgnoreAxis(
            platform::ToEuler(rotation), _ignoredRotationAxis, platform::ToEuler(_originalRotation));
        rotation = platform::Euler(euler);
    }

    // At dt 0.02 and speed 5 the node covers a tenth of the remaining distance; the clamp keeps a
    // long frame from overshooting the target.
    if (_lerpPosition)
        position = platform::Lerp(own.Position(), position, platform::Clamp01(dt * _positionLerpSpeed));
    if (_lerpRotation) rotation = platform::Slerp(own.Rotation(), rotation, dt * _rotationLerpSpeed);
    own.SetPositionAndRotation(position, rotation);

    // Uses the fake parent's local scale alone, so scaling further up its hierarchy does not
    // count.
    if (_syncScale) own.SetLocalScale(_originalScale * parent->LocalScale());
}
