#pragma once
// Plays a RuntimeAnimatorController on a scene object: parameters by hashed name, layers with
// weights, one current state per layer (two while cross-fading), clip events and transitions.
// Headless it is pure state: our procedural rigs and the renderer read the parameters, layer weights
// and state times; clip events call operations on the object's components by name.
//
// Animators advance in the frame's animation phase (after routines, before LateUpdate), by game time
// or, with updateMode UnscaledTime, by real frame time. Play and CrossFade take effect at once, so a
// query right after them sees the new state; clip events at the state's start fire at its next advance.
//
// Unknown parameters, states and layers are reported once each (with the animator's object) and
// ignored, the way a typo in a scene should show up without flooding the log every frame.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/RuntimeAnimatorController.h"
#include "platform/core/Component.h"
#include "platform/render/NameHash.h"

namespace platform {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    bool valid = false;  // false for a layer without states, or no next state outside a cross-fade
    int nameHash = 0;
    std::string_view name;
    // Passes so far plus the fraction of the current one: 2.25 is a quarter into the third pass of a
    // looping state. A state that does not loop keeps counting past 1 while it holds its last pose.
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return valid && name == n; }
};

class Animator : public Behaviour {
public:
    static int StringToHash(std::string_view name) { return NameHash(name); }
    // Play's normalizedTime to keep the state's time when it is already the current one.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // ---- Controller -------------------------------------------------------------------------------
    RuntimeAnimatorController* Controller() const { return _controller.Get(); }
    // Starts over with the new controller's defaults.
    void SetController(RuntimeAnimatorController* controller);
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    // ---- Parameters -------------------------------------------------------------------------------
    void SetFloat(int id, float value) { Set(id, {}, AnimatorParameterType::Float, value); }
    void SetFloat(std::string_view name, float value) {
        Set(StringToHash(name), name, AnimatorParameterType::Float, value);
    }
    float GetFloat(int id) const {
        return static_cast<float>(GetValue(id, {}, AnimatorParameterType::Float));
    }
    float GetFloat(std::string_view name) const {
        return static_cast<float>(GetValue(StringToHash(name), name, AnimatorParameterType::Float));
    }
    void SetInteger(int id, int value) { Set(id, {}, AnimatorParameterType::Int, value); }
    void SetInteger(std::string_view name, int value) {
        Set(StringToHash(name), name, AnimatorParameterType::Int, value);
    }
    int GetInteger(int id) const { return static_cast<int>(GetValue(id, {}, AnimatorParameterType::Int)); }
    int GetInteger(std::string_view name) const {
        return static_cast<int>(GetValue(StringToHash(name), name, AnimatorParameterType::Int));
    }
    void SetBool(int id, bool value) { Set(id, {}, AnimatorParameterType::Bool, value ? 1 : 0); }
    void SetBool(std::string_view name, bool value) {
        Set(StringToHash(name), name, AnimatorParameterType::Bool, value ? 1 : 0);
    }
    bool GetBool(int id) const { return GetValue(id, {}, AnimatorParameterType::Bool) != 0; }
    bool GetBool(std::string_view name) const {
        return GetValue(StringToHash(name), name, AnimatorParameterType::Bool) != 0;
    }
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(int id) { Set(id, {}, AnimatorParameterType::Trigger, 1); }
    void SetTrigger(std::string_view name) {
        Set(StringToHash(name), name, AnimatorParameterType::Trigger, 1);
    }
    void ResetTrigger(int id) { Set(id, {}, AnimatorParameterType::Trigger, 0); }
    void ResetTrigger(std::string_view name) {
        Set(StringToHash(name), name, AnimatorParameterType::Trigger, 0);
    }
    bool GetTrigger(int id) const { return GetValue(id, {}, AnimatorParameterType::Trigger) != 0; }
    bool GetTrigger(std::string_view name) const {
        return GetValue(StringToHash(name), name, AnimatorParameterType::Trigger) != 0;
    }
    bool HasParameter(int id) const;

    // ---- Layers -----------------------------------------------------------------------------------
    int LayerCount() const;
    std::string_view GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when there is none
    // Clamped to [0,1]. The base layer (0) plays whatever its weight; the weight is kept for readers.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // ---- States -----------------------------------------------------------------------------------
    // layer -1: the first layer that has a state of that name. normalizedTime: where to start (0..1 of
    // the state), or kKeepTime. Ends a cross-fade on that layer.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    // Blends into the state over normalizedDuration of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0);

    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    std::string_view CurrentStateName(int layer = 0) const { return GetCurrentStateInfo(layer).name; }
    float CurrentNormalizedTime(int layer = 0) const { return GetCurrentStateInfo(layer).normalizedTime; }
    bool IsInState(std::string_view stateName, int layer = 0) const {
        return GetCurrentStateInfo(layer).IsName(stateName);
    }

    // Advances by deltaTime seconds (before the animator's own speed): times, clip events,
    // transitions. The frame does this on its own; tools and tests may call it directly.
    void Evaluate(float deltaTime);

    ~Animator() override;

    // ---- Hooks ------------------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Animator>& t);

private:
    // What scene events and clip events may call (one argument at most).
    void PlayOperation(const std::string& state);
    void SetTriggerOperation(const std::string& name);
    void ResetTriggerOperation(const std::string& name);

    struct Param {
        int hash = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        double value = 0;  // ints, bools (0/1) and triggers too; a double holds every int exactly
    };
    struct LayerState {
        float weight = 1;
        int current = -1;
        double time = 0;       // normalised, unbounded
        bool entered = false;  // the next advance includes `time` itself for clip events
        int next = -1;
        double nextTime = 0;
        bool nextEntered = false;
        float fadeElapsed = 0, fadeDuration = 0;
        uint32_t generation = 0;  // changes with every switch of state, to stop stale clip events
    };

    void Build();
    bool EnsureBuilt() const;
    // Unknown names and wrong types are reported once and change nothing.
    void Set(int id, std::string_view name, AnimatorParameterType type, double value);
    double GetValue(int id, std::string_view name, AnimatorParameterType type) const;
    const Param* Lookup(int id, std::string_view name, AnimatorParameterType type) const;
    const RuntimeAnimatorController::CompiledState* State(int layer, int index) const;
    int FindState(int layer, int hash) const;
    bool ResolveState(int hash, int& layer, int& index, std::string_view nameForMessage);
    void Switch(int layer, int index, double normalizedTime);
    void StartFade(int layer, int index, float seconds, double normalizedTime);
    // Moves one state's time forward and fires its clip events; false if an event switched the layer.
    bool Advance(int layer, bool nextSlot, float dt, bool fireEvents);
    float StateSpeed(const RuntimeAnimatorController::CompiledState& s) const;
    void FireEvent(const AnimationEventData& e);
    bool ConditionsHold(const RuntimeAnimatorController::CompiledTransition& t, bool exitReached) const;
    void CheckTransitions(int layer, double before, double after);
    bool FirstWarning(int key) const;  // true the first time a key is seen

    // Configured.
    Ref<RuntimeAnimatorController> _controller;
    float _speed = 1;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _keepAnimatorStateOnDisable = false;

    // Playing.
    std::vector<Param> _params;
    std::vector<LayerState> _layers;
    const RuntimeAnimatorController::Compiled* _compiled = nullptr;
    uint32_t _builtVersion = 0;
    const RuntimeAnimatorController* _builtFor = nullptr;
    bool _built = false;
    uint32_t _buildSerial = 0;
    bool _wasDisabled = false;
    mutable std::vector<int> _warned;
};

}  // namespace platform
