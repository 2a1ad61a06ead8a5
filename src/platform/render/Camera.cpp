#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationSystem.h"
#include "platform/render/Screen.h"

namespace platform {

// ---- Camera -------------------------------------------------------------------------------------

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("isMain", &Camera::_isMain)
        .Field("fieldOfView", &Camera::_fieldOfView)
        .Field("nearClipPlane", &Camera::_near)
        .Field("farClipPlane", &Camera::_far)
        .Field("backgroundColor", &Camera::_background);
}

Camera* Camera::Main() {
    PresentationSystem* s = PresentationSystem::TryGet();
    return s ? s->MainCamera() : nullptr;
}

// The system keeps plain pointers; a camera destroyed in any way must not stay behind in it.
Camera::~Camera() {
    Camera::OnDisable();
}

void Camera::OnEnable() {
    PresentationSystem::Get().AddCamera(*this);
}

void Camera::OnDisable() {
    if (PresentationSystem* s = PresentationSystem::TryGet()) s->RemoveCamera(*this);
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Vec2 size = Screen::Size();
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDeg2Rad);
    const float aspect = size.x / size.y;
    const Vec3 local{(2 * screenPoint.x / size.x - 1) * tanHalf * aspect,
                     (2 * screenPoint.y / size.y - 1) * tanHalf, 1};
    const Transform& t = GetTransform();
    const Quat rotation = t.Rotation();
    Ray ray;
    ray.direction = Normalized(rotation * local);
    ray.origin = t.Position() + rotation * (local * _near);
    return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 size = Screen::Size();
    const float tanHalf = std::tan(_fieldOfView * 0.5f * kDeg2Rad);
    const float aspect = size.x / size.y;
    const Transform& t = GetTransform();
    const Vec3 local = Inverse(t.Rotation()) * (world - t.Position());
    if (std::abs(local.z) < 1e-6f) return {size.x * 0.5f, size.y * 0.5f, local.z};
    const float nx = local.x / (local.z * tanHalf * aspect);
    const float ny = local.y / (local.z * tanHalf);
    return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, local.z};
}

// ---- VirtualCamera ------------------------------------------------------------------------------

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::_priority)
        .Field("follow", &VirtualCamera::_follow)
        .Field("lookAt", &VirtualCamera::_lookAt)
        .Field("followOffset", &VirtualCamera::_followOffset)
        .Field("lookAtOffset", &VirtualCamera::_lookAtOffset)
        .Field("fieldOfView", &VirtualCamera::_fieldOfView)
        .Field("noiseAmplitudeGain", &VirtualCamera::_noiseAmplitudeGain)
        .Field("noiseFrequencyGain", &VirtualCamera::_noiseFrequencyGain)
        .Operation("SetPriority", &VirtualCamera::SetPriority)
        .Operation("SetNoiseAmplitudeGain", &VirtualCamera::SetNoiseAmplitudeGain);
}

VirtualCamera::~VirtualCamera() {
    VirtualCamera::OnDisable();
}

void VirtualCamera::OnEnable() {
    PresentationSystem& s = PresentationSystem::Get();
    _activationSerial = s.NextActivationSerial();
    s.CameraActivated(*this);
}

void VirtualCamera::OnDisable() {
    if (PresentationSystem* s = PresentationSystem::TryGet()) s->CameraDeactivated(*this);
}

bool VirtualCamera::IsLive() const {
    PresentationSystem* s = PresentationSystem::TryGet();
    return s && s->LiveCamera() == this;
}

void VirtualCamera::ComputePose(Vec3& position, Quat& rotation) const {
    const Transform& own = GetTransform();
    const Transform* follow = _follow.Get();
    const Transform* lookAt = _lookAt.Get();
    position = follow ? follow->Position() + _followOffset : own.Position();
    rotation = own.Rotation();
    if (lookAt) {
        const Vec3 toTarget = lookAt->Position() + _lookAtOffset - position;
        if (glm::dot(toTarget, toTarget) > 1e-10f) rotation = LookRotation(toTarget);
    }
}

// ---- CameraBrain --------------------------------------------------------------------------------

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
    t.Field("defaultBlend", &CameraBrain::_defaultBlend);
}

VirtualCamera* CameraBrain::LiveCamera() const {
    PresentationSystem* s = PresentationSystem::TryGet();
    return s ? s->LiveCamera() : nullptr;
}

float CameraBrain::BlendProgress() const {
    if (!_blending || _defaultBlend <= 0) return 1;
    return Clamp01(_blendElapsed / _defaultBlend);
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = LiveCamera();
    Transform& me = GetTransform();
    Camera* camera = GetComponent<Camera>();
    if (live != _live.Get()) {
        // A new shot: blend from wherever the camera is now (which may be mid-blend already).
        _blending = live && _hadLive && _defaultBlend > 0;
        _blendElapsed = 0;
        _fromPosition = me.Position();
        _fromRotation = me.Rotation();
        _fromFov = camera ? camera->FieldOfView() : 60;
        _live.Reset(live);
        if (live) _hadLive = true;
    }
    if (!live) return;

    Vec3 position;
    Quat rotation;
    live->ComputePose(position, rotation);
    // The shot's own object travels with its targets, so code that reads it finds the shot there.
    if (live->Follow() || live->LookAt()) live->GetTransform().SetPositionAndRotation(position, rotation);
    float fov = live->FieldOfView();

    if (_blending) {
        _blendElapsed += Time::DeltaTime();
        const float t = BlendProgress();
        const float eased = t * t * (3 - 2 * t);
        position = Lerp(_fromPosition, position, eased);
        rotation = Slerp(_fromRotation, rotation, eased);
        fov = platform::Lerp(_fromFov, fov, eased);
        if (t >= 1) _blending = false;
    }

    const float amplitude = live->NoiseAmplitudeGain();
    if (amplitude != 0) {
        // A few incommensurate sines: irregular enough to read as a shake, and the same in every run.
        const float time = Time::GameTime() * live->NoiseFrequencyGain();
        const Vec3 shake{amplitude * (std::sin(time * 23.0f) + 0.5f * std::sin(time * 41.0f)),
                         amplitude * (std::sin(time * 29.0f + 1.3f) + 0.5f * std::sin(time * 37.0f + 0.7f)),
                         amplitude * 0.5f * std::sin(time * 31.0f + 2.1f)};
        rotation = rotation * Euler(shake);
    }
    me.SetPositionAndRotation(position, rotation);
    if (camera) camera->SetFieldOfView(fov);
}

}  // namespace platform
