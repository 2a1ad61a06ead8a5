#pragma once
// The per-engine bookkeeping of the presentation components: which animators advance each frame,
// which audio sources still owe their play-on-awake, which virtual cameras compete for the view, and
// where overlay touches go. Made on first use and hooked into that Engine's animation phase; it goes
// when the Engine goes, so a new Engine (every test has one) starts clean.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {

class Animator;
class Camera;
class AudioSource;
class VirtualCamera;
class Selectable;

class PresentationSystem {
public:
    // The system of the running Engine, made and hooked in on first use.
    static PresentationSystem& Get();
    // Without making one (teardown paths).
    static PresentationSystem* CurrentOrNull();

    PresentationSystem();
    ~PresentationSystem();
    PresentationSystem(const PresentationSystem&) = delete;
    PresentationSystem& operator=(const PresentationSystem&) = delete;

    // ---- Animators ------------------------------------------------------------------------------
    void AddAnimator(Animator& a);
    void RemoveAnimator(Animator& a);

    // ---- Audio ----------------------------------------------------------------------------------
    // Play-on-awake waits for the end of the activation, so the object's own creation hooks may still
    // switch it off (pooled effects do).
    void QueuePlayOnAwake(AudioSource& source);

    // ---- Cameras --------------------------------------------------------------------------------
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    Camera* MainCamera() const;
    void CameraActivated(VirtualCamera& camera);
    void CameraDeactivated(VirtualCamera& camera);
    // The highest priority active camera; among equals the one activated last. Null when none.
    VirtualCamera* LiveCamera() const;
    uint64_t NextActivationSerial() { return ++_activationSerial; }

    // One frame of work: advance the animators, start pending sounds, route overlay touches.
    void Tick();

private:
    void RouteTouches();

    std::vector<Animator*> _animators;
    size_t _deadAnimators = 0;
    bool _ticking = false;
    std::vector<Ref<AudioSource>> _pendingPlays;
    std::vector<Ref<AudioSource>> _playingNow;
    std::vector<Camera*> _renderCameras;
    std::vector<VirtualCamera*> _cameras;
    uint64_t _activationSerial = 0;
    struct Press {
        int fingerId;
        Ref<Selectable> target;
    };
    std::vector<Press> _presses;
};

}  // namespace platform
