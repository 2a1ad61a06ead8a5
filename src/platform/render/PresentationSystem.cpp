/*
 * Does the presentation work of each frame in one Tick, hooked into the engine's animation phase.
 * Tick first routes touches to overlay controls, then starts the queued sounds, then advances the
 * animators, so what a click changes is in place before the animators move. Components add and
 * remove themselves through the lists here, which hold plain pointers for animators and cameras:
 * these must be removed before they are destroyed. Audio sources and pressed controls are held by
 * Ref and tested before use.
 */
#include "platform/render/PresentationSystem.h"

#include <algorithm>
#include <cstdlib>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"

namespace platform {

PresentationSystem::PresentationSystem(Engine& engine) : _engine(engine) {
    _animators.reserve(64);
    _pendingPlays.reserve(16);
    _playingNow.reserve(16);
    // The hook captures this, so its id is kept for the destructor to remove it before the object
    // goes.
    _frameHook = engine.AddFrameHook(FramePhase::Animation, [this] { Tick(); });
}

PresentationSystem::~PresentationSystem() {
    _engine.RemoveFrameHook(_frameHook);
}

// ---- Animators ----------------------------------------------------------------------------------

void PresentationSystem::AddAnimator(Animator& a) {
    // Adding twice has no effect, so an animator is not advanced twice in a frame.
    if (std::find(_animators.begin(), _animators.end(), &a) == _animators.end()) _animators.push_back(&a);
}

void PresentationSystem::RemoveAnimator(Animator& a) {
    auto it = std::find(_animators.begin(), _animators.end(), &a);
    if (it == _animators.end()) return;
    if (_ticking) {
        // The tick walks the list; leave a hole and close it afterwards.
        *it = nullptr;
        ++_deadAnimators;
    } else {
        _animators.erase(it);
    }
}

// ---- Audio --------------------------------------------------------------------------------------

void PresentationSystem::QueuePlayOnAwake(AudioSource& source) {
    _pendingPlays.emplace_back(&source);
}

// ---- Cameras ------------------------------------------------------------------------------------

void PresentationSystem::AddCamera(Camera& camera) {
    if (std::find(_renderCameras.begin(), _renderCameras.end(), &camera) == _renderCameras.end())
        _renderCameras.push_back(&camera);
}

void PresentationSystem::RemoveCamera(Camera& camera) {
    std::erase(_renderCameras, &camera);
}

Camera* PresentationSystem::MainCamera() const {
    // The first main camera in the order of adding wins if several are marked main.
    for (Camera* c : _renderCameras)
        if (c->IsMain()) return c;
    return nullptr;
}

void PresentationSystem::CameraActivated(VirtualCamera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}

void PresentationSystem::CameraDeactivated(VirtualCamera& camera) {
    std::erase(_cameras, &camera);
}

VirtualCamera* PresentationSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : _cameras) {
        // With priorities 10, 10 and 5 and serials 3, 5 and 9, the camera with serial 5 wins: the
        // serial counts only between equal priorities.
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationSerial() > best->ActivationSerial()))
            best = c;
    }
    return best;
}

// ---- The frame ----------------------------------------------------------------------------------

void PresentationSystem::RouteTouches() {
    // By index and re-reading the list: a click may change anything, even reset the input.
    for (size_t i = 0; i < Input::Touches().size(); ++i) {
        // A copy, because Click below may change the list that the touch came from.
        const Touch t = Input::Touches()[i];
        auto press = std::find_if(_presses.begin(), _presses.end(),
                                  [&](const Press& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            // A finger id that begins again replaces its old press, so a finger holds one press at
            // most.
            if (press != _presses.end()) _presses.erase(press);
            if (Selectable* s = Selectable::At(t.position))
                _presses.push_back({t.fingerId, Ref<Selectable>(s)});
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (press == _presses.end()) continue;
            // The target is copied out and the press erased before Click runs, so no iterator into
            // the presses is used after it.
            Ref<Selectable> target = press->target;
            _presses.erase(press);
            // A tap clicks the control it began on only if it also ends there.
            if (t.phase == TouchPhase::Ended && target && Selectable::At(t.position) == target.Get())
                target->Click();
        }
    }
    // Fingers that vanished without an end (input reset) press nothing any more.
    std::erase_if(_presses, [](const Press& p) { return Input::FindTouch(p.fingerId) == nullptr; });
}

void PresentationSystem::Tick() {
    // Leftover presses are reason enough to run, even with no touches, so that presses of vanished
    // fingers get dropped.
    if (!_presses.empty() || !Input::Touches().empty()) RouteTouches();

    if (!_pendingPlays.empty()) {
        // Swapping leaves the queue empty while sounds start: a source queued meanwhile waits for
        // the next Tick and cannot disturb this loop. Both vectors keep their storage for reuse.
        _playingNow.swap(_pendingPlays);
        for (Ref<AudioSource>& source : _playingNow)
            if (AudioSource* s = source.Get()) s->PlayOnAwakeNow();
        _playingNow.clear();
    }

    _ticking = true;
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // The count is fixed before the walk, so an animator added by Evaluate first advances next
    // frame. Indexing stays valid if the vector grows.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = _animators[i];
        if (!a) continue;
        a->Evaluate(a->UpdateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    _ticking = false;
    if (_deadAnimators > 0) {
        std::erase(_animators, nullptr);
        _deadAnimators = 0;
    }
}

}  // namespace platform
