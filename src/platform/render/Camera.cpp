#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// ---- Framing ------------------------------------------------------------------------------------

void ShotFraming::Describe(TypeBuilder<ShotFraming>& t) {
    t.Field("center", &ShotFraming::center)
        .Field("extents", &ShotFraming::extents)
        .Field("sideInset", &ShotFraming::sideInset, FieldRange{0, 0.45f})
        .Field("topInset", &ShotFraming::topInset, FieldRange{0, 0.45f})
        .Field("bottomInset", &ShotFraming::bottomInset, FieldRange{0, 0.45f})
        .Field("focusMargin", &ShotFraming::focusMargin, FieldRange{0, 1000})
        .Field("tallPitch", &ShotFraming::tallPitch, FieldRange{0, 89})
        .Field("settleDown", &ShotFraming::settleDown, FieldRange{0, 1});
}

namespace {

// The room left for the camera's sideways shift along one screen axis at distance d: the shift s
// keeps every point inside [lo, hi] (in units of the half screen at depth one) when it lies in
// [lower, upper]. Camera space: q.x along the axis, q.z along the view from the focus.
struct ShiftRoom {
    float lower, upper;
    bool Fits() const { return lower <= upper; }
};

template <class Points>
ShiftRoom Room(const Points& points, int axis, float d, float halfSpan, float lo, float hi) {
    ShiftRoom room{-1e30f, 1e30f};
    for (const Vec3& q : points) {
        const float depth = q.z + d;
        room.lower = std::max(room.lower, q[axis] - depth * halfSpan * hi);
        room.upper = std::min(room.upper, q[axis] - depth * halfSpan * lo);
    }
    return room;
}

}  // namespace

FramedPose FrameShot(const Quat& shotRotation, float fovDegrees, Vec2 screen, const ShotFraming& framing,
                     Vec3 focus, float distance) {
    if (!framing.Active()) return {focus - shotRotation * Vec3{0, 0, 1} * distance, shotRotation};
    const float width = std::max(screen.x, 1.0f), height = std::max(screen.y, 1.0f);
    Quat rotation = shotRotation;
    Vec3 forward = rotation * Vec3{0, 0, 1};
    const float flat = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (framing.tallPitch > 0 && flat > 1e-4f && width < height) {
        constexpr float kTallest = 9.0f / 19.5f;
        const float t = Clamp01((1 - width / height) / (1 - kTallest));
        const float own = std::atan2(-forward.y, flat) * kRad2Deg;
        const float pitch = platform::Lerp(own, framing.tallPitch, t) * kDeg2Rad;
        forward =
            Vec3{forward.x / flat * std::cos(pitch), -std::sin(pitch), forward.z / flat * std::cos(pitch)};
        rotation = LookRotation(forward);
    }
    const float shorter = std::min(width, height);
    const float tanHalf = std::tan(Clamp(fovDegrees, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    const float halfX = tanHalf * width / height;
    // The insets as bounds of the normalised screen (-1 .. 1); a screen smaller than its insets keeps
    // its middle tenth.
    const auto bounds = [&](float lowInset, float highInset, float side) {
        float lo = -1 + 2 * lowInset * shorter / side, hi = 1 - 2 * highInset * shorter / side;
        if (hi - lo < 0.1f) lo = (lo + hi) * 0.5f - 0.05f, hi = lo + 0.1f;
        return std::pair{lo, hi};
    };
    // Plain names rather than structured bindings: the fit below captures them.
    const std::pair<float, float> spanX = bounds(framing.sideInset, framing.sideInset, width);
    const float loX = spanX.first, hiX = spanX.second;
    const std::pair<float, float> spanY = bounds(framing.bottomInset, framing.topInset, height);
    const float loY = spanY.first, hiY = spanY.second;

    // Every point in camera axes relative to the focus: the box's corners and the focus's margin.
    const Quat toCamera = Inverse(rotation);
    Vec3 points[8 + 5];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = framing.center + Vec3{i & 1 ? framing.extents.x : -framing.extents.x,
                                                  i & 2 ? framing.extents.y : -framing.extents.y,
                                                  i & 4 ? framing.extents.z : -framing.extents.z};
        points[n++] = toCamera * (corner - focus);
    }
    const float m = std::max(framing.focusMargin, 0.0f);
    for (const Vec3& around : {Vec3{0, 0, 0}, Vec3{m, 0, 0}, Vec3{-m, 0, 0}, Vec3{0, 0, m}, Vec3{0, 0, -m}})
        points[n++] = toCamera * around;

    const auto fits = [&](float d) {
        // Everything in front of the camera, with room for a shift along both axes.
        for (const Vec3& q : points)
            if (q.z + d < 0.1f) return false;
        return Room(points, 0, d, halfX, loX, hiX).Fits() && Room(points, 1, d, tanHalf, loY, hiY).Fits();
    };
    // Fitting only gets easier further back: find the nearest distance that fits by halving.
    float d = std::max(distance, 0.0f);
    if (!fits(d)) {
        float near = d, far = std::max(d, 1.0f);
        for (int i = 0; i < 40 && !fits(far); ++i) far *= 2;
        for (int i = 0; i < 40; ++i) {
            const float mid = (near + far) * 0.5f;
            (fits(mid) ? far : near) = mid;
        }
        d = far;
    }
    const ShiftRoom roomX = Room(points, 0, d, halfX, loX, hiX);
    const ShiftRoom roomY = Room(points, 1, d, tanHalf, loY, hiY);
    // Centred on the focus when the box allows; otherwise as little off it as the box needs.
    const float shiftX = roomX.Fits() ? Clamp(0.0f, roomX.lower, roomX.upper) : 0.0f;
    // Moving the camera up moves everything down the screen: the top of the room is the area on the
    // bottom inset.
    const float wantY = platform::Lerp(0.0f, roomY.upper, Clamp01(framing.settleDown));
    const float shiftY = roomY.Fits() ? Clamp(wantY, roomY.lower, roomY.upper) : 0.0f;
    return {focus - forward * d + rotation * Vec3{shiftX, shiftY, 0}, rotation};
}

// ---- VirtualCamera ------------------------------------------------------------------------------

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::_priority)
        .Field("follow", &VirtualCamera::_follow)
        .Field("lookAt", &VirtualCamera::_lookAt)
        .Field("followOffset", &VirtualCamera::_followOffset)
        .Field("lookAtOffset", &VirtualCamera::_lookAtOffset)
        .Field("fieldOfView", &VirtualCamera::_fieldOfView)
        .Field("framing", &VirtualCamera::_framing)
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
    if (_framing.Active()) {
        // The focus is the point looked at; a shot with nothing to look at frames the point its own
        // distance ahead, the follow offset's length.
        const Vec3 focus = lookAt ? lookAt->Position() + _lookAtOffset
                                  : position + rotation * Vec3{0, 0, glm::length(_followOffset)};
        const FramedPose framed =
            FrameShot(rotation, _fieldOfView, Screen::Size(), _framing, focus, glm::length(focus - position));
        position = framed.position;
        rotation = framed.rotation;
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
