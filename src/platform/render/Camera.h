#pragma once
// Cameras. A `Camera` is what the renderer looks through; the one marked main is what the player
// sees, and what game code turns screen touches into rays with. `VirtualCamera`s are shots the scene
// sets up (the station overview, the car chase, the CEO close-up): activating a virtual camera's
// object makes it the live shot when its priority is the highest (the most recently activated wins a
// tie), and the `CameraBrain` on the main camera blends the main camera over to it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Ray.h"

namespace platform {

template <class T>
class TypeBuilder;

class Camera : public Behaviour {
public:
    // The first active, enabled camera marked main (or tagged "MainCamera"); null when there is none.
    static Camera* Main();

    bool IsMain() const { return _isMain || GetSceneObject().CompareTag("MainCamera"); }
    void SetMain(bool main) { _isMain = main; }
    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = Clamp(degrees, 1.0f, 179.0f); }
    float NearClipPlane() const { return _near; }
    float FarClipPlane() const { return _far; }
    const platform::Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const platform::Color& c) { _background = c; }

    // Screen positions in pixels from the bottom left (Screen.h).
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    // x, y in pixels from the bottom left; z the distance in front of the camera (negative: behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Camera>& t);

private:
    bool _isMain = false;
    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 1000;
    platform::Color _background{0.55f, 0.7f, 0.85f, 1};
};

// What a shot keeps in view: a box in the world (the play area) and a margin around the point the shot
// looks at, inside the screen less its insets. The insets are fractions of the screen's shorter side,
// the rule the HUD scales by, so the strip the HUD's top panels cover is left out at every aspect.
struct ShotFraming {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half sizes; all zero: the shot frames nothing
    float sideInset = 0;
    float topInset = 0;
    float bottomInset = 0;
    float focusMargin = 0;  // metres around the focus point kept on screen
    // The downward tilt, in degrees, on the tallest phone screen (9:19.5); the shot's own tilt on a
    // square or wider one, and in between on the way. Looking down more steeply stretches the play
    // area's depth over a tall screen instead of leaving its bottom empty. 0: the shot's own tilt.
    float tallPitch = 0;
    // Where the area sits when the screen has room above and below it: 0 keeps the focus in the
    // middle, 1 settles the area's near edge onto the bottom inset (the room left over goes to the
    // top, behind the HUD, instead of to an empty strip under the station), in between a blend.
    float settleDown = 0;
    bool Active() const { return extents.x > 0 || extents.y > 0 || extents.z > 0; }
    static void Describe(TypeBuilder<ShotFraming>& t);
};

// How a camera turned by `rotation` (tilted by the tall pitch, if any) with a vertical field of view of
// `fovDegrees` stands on a screen of `screen` pixels so that the framing's box and the focus point (with its
// margin) are in view: no nearer to the focus than `distance`, further back only as far as it takes to fit
// them, and moved sideways off the focus only as far as it takes to keep the box's corners inside the insets.
// So the focus sits in the middle of the screen whenever the play area allows, and the play area is never
// cut.
struct FramedPose {
    Vec3 position;
    Quat rotation;
};
FramedPose FrameShot(const Quat& rotation, float fovDegrees, Vec2 screen, const ShotFraming& framing,
                     Vec3 focus, float distance);

class VirtualCamera : public Behaviour {
public:
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow.Reset(target); }
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt.Reset(target); }
    // World-space offset from the follow target to the camera.
    Vec3 FollowOffset() const { return _followOffset; }
    void SetFollowOffset(Vec3 offset) { _followOffset = offset; }
    // World-space offset of the point looked at from the look-at target.
    Vec3 LookAtOffset() const { return _lookAtOffset; }
    void SetLookAtOffset(Vec3 offset) { _lookAtOffset = offset; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = Clamp(degrees, 1.0f, 179.0f); }

    // The framing stage (FrameShot): off while the extents are zero.
    const ShotFraming& Framing() const { return _framing; }
    void SetFraming(const ShotFraming& framing) { _framing = framing; }

    // The noise stage: a shake of the view, its strength and speed (0 amplitude: still).
    float NoiseAmplitudeGain() const { return _noiseAmplitudeGain; }
    void SetNoiseAmplitudeGain(float gain) { _noiseAmplitudeGain = gain; }
    float NoiseFrequencyGain() const { return _noiseFrequencyGain; }
    void SetNoiseFrequencyGain(float gain) { _noiseFrequencyGain = gain; }

    bool IsLive() const;
    uint64_t ActivationSerial() const { return _activationSerial; }

    // Where this shot puts the camera now, shake left out: at the follow target plus the offset (or
    // where the virtual camera's own object is), turned towards the look-at point (or as its object is),
    // then, with a framing, moved back or aside as FrameShot says for the current screen.
    void ComputePose(Vec3& position, Quat& rotation) const;

    ~VirtualCamera() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<VirtualCamera>& t);

private:
    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    Vec3 _followOffset{0, 10, -10};
    Vec3 _lookAtOffset{0, 0, 0};
    float _fieldOfView = 60;
    ShotFraming _framing;
    float _noiseAmplitudeGain = 0;
    float _noiseFrequencyGain = 1;
    uint64_t _activationSerial = 0;
};

// On the main camera: each frame, after every LateUpdate, moves the camera to the live virtual
// camera's pose, blending over `defaultBlend` seconds of game time when the live shot changes, and
// adds the live shot's noise. The first shot is cut to; with no live shot the camera stays put.
class CameraBrain : public Behaviour {
public:
    // Late, so that follow targets moved in LateUpdate are where they end up in this frame.
    static constexpr int kPriority = 1000;
    int StartupPriority() const override { return kPriority; }

    VirtualCamera* LiveCamera() const;
    float DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(float seconds) { _defaultBlend = seconds < 0 ? 0 : seconds; }
    bool IsBlending() const { return _blending; }
    // 0..1 through the current blend; 1 when not blending.
    float BlendProgress() const;

    void LateUpdate() override;

    static void Describe(TypeBuilder<CameraBrain>& t);

private:
    float _defaultBlend = 0.5f;

    Ref<VirtualCamera> _live;
    bool _hadLive = false;
    bool _blending = false;
    float _blendElapsed = 0;
    Vec3 _fromPosition{0};
    Quat _fromRotation{1, 0, 0, 0};
    float _fromFov = 60;
};

}  // namespace platform
