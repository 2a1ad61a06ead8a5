#pragma once
// The per-engine bookkeeping of the presentation components: which animators advance each frame,
// which audio sources still owe their play-on-awake, which virtual cameras compete for the view, and
// where overlay touches go. One of the systems the Engine owns (see the runtime's installer): it runs
// in the Engine's animation phase and goes when the Engine goes, so a new Engine (every test has one)
// starts clean.
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;
class Animator;
class Camera;
class AudioSource;
class VirtualCamera;
class Selectable;

class PresentationSystem final : public EngineSystemOf<PresentationSystem> {
public:
    // Hooks itself into the engine's animation phase; the hook goes with it.
    explicit PresentationSystem(Engine& engine);
    ~PresentationSystem() override;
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

    Engine& _engine;
    int _frameHook = 0;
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
