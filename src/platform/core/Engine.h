#pragma once
// The engine: owns the scene objects, runs the frame loop and the component lifecycle.
//
// One frame (Step):
//   1. time advances (scaled delta clamped to 1/3 s); Input hooks; start hooks of components that
//      became enabled since the last frame (so that no fixed step reaches a component before its Start)
//   2. zero or more fixed steps of FixedDeltaTime game time: FixedUpdate hooks, Physics hooks
//      (step, then trigger and collision callbacks), routines waiting for the physics step
//   3. start hooks of components enabled during the fixed steps (repeated until none is left)
//   4. Update hooks, in start-up priority order, then creation order
//   5. Tween hooks (tweens advance; their callbacks run here)
//   6. routines resume (next frame, seconds, conditions)
//   7. Animation hooks (navigation agents move, animators evaluate)
//   8. LateUpdate hooks
//   9. destroys, then a requested scene load, take effect
//  10. Render hooks (the renderer reads the scene, never changes it)
// A component whose hook runs for the first time in a frame has always had its Start first.
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/routines/RoutineScheduler.h"

namespace platform {

enum class FramePhase { Input, Physics, Tweens, Animation, Render, Count };

class Engine {
public:
    struct Options {
        double frameTime = 1.0 / 60.0;  // headless frame time
        double fixedDeltaTime = 0.02;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (exactly one exists at a time).
    static Engine& Current();
    static Engine* CurrentOrNull();
    // Distinguishes engines of one process (tests make many, possibly at the same address).
    uint64_t Serial() const { return _serial; }

    // ---- Frame loop ---------------------------------------------------------------------------
    void Step();                         // one frame of the headless frame time
    void Step(double realDeltaSeconds);  // one frame of the given real time
    void StepFrames(int frames);
    void StepSeconds(double seconds);  // headless frames until that much real time has passed
    double HeadlessFrameTime() const { return _options.frameTime; }
    void SetFixedDeltaTime(double dt);

    // Engine layers (physics, tweens, animation, renderer) plug into the loop here.
    using Hook = std::function<void()>;
    int AddFrameHook(FramePhase phase, Hook hook);
    void RemoveFrameHook(int id);

    // ---- Scenes -------------------------------------------------------------------------------
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    // Templates (prefabs) live here: outside the loaded scenes, never active, found by no query.
    Scene& TemplateScene() { return *_templates; }
    // Makes a new scene active; objects created into it get no hooks until FinishSceneLoad, which
    // runs creation and enable hooks of all its components in start-up priority, then scene order.
    Scene& BeginScene(std::string name, int buildIndex);
    void FinishSceneLoad(Scene& scene);
    // Replaces the active scene by the scene with this build index at the end of the frame.
    void LoadScene(int buildIndex);
    bool IsSceneLoadPending() const { return _pendingLoad >= 0; }
    bool SceneLoadFailed() const { return _sceneLoadFailed; }
    // Builds a scene's objects between BeginScene and FinishSceneLoad; returns false if it failed.
    using SceneBuilder = std::function<bool(Engine&, int buildIndex)>;
    void SetSceneBuilder(SceneBuilder builder) { _sceneBuilder = std::move(builder); }
    void DontDestroyOnLoad(SceneObject& object);

    // Hooks of everything created or activated between these two calls run at the end, in start-up
    // priority order (used by scene loading and template copies). Batches nest.
    void BeginActivationBatch();
    void EndActivationBatch();

    // ---- Destroying ---------------------------------------------------------------------------
    // Takes effect at the end of the current frame; until then the object is still there.
    static void Destroy(SceneObject& object);
    static void Destroy(Component& component);
    // Now, outside the frame loop (teardown, tests).
    void DestroyImmediate(SceneObject& object);

    // ---- Queries ------------------------------------------------------------------------------
    // Every component of type T (interfaces included) in the loaded scenes: the active scene first,
    // then the persistent one, each in scene order.
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = true) const;
    template <class T>
    T* FindFirst(bool includeInactive = false) const;
    SceneObject* FindObject(std::string_view name) const;
    size_t ObjectCount() const { return _objects.size(); }

    // ---- Application --------------------------------------------------------------------------
    void SendApplicationPause(bool paused);
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    RoutineScheduler& Routines() { return _routines; }

    // ---- Systems ------------------------------------------------------------------------------
    // Adds the engine's system of type T (one per type), made with this engine and the arguments.
    template <class T, class... A>
    T& AddSystem(A&&... args);
    // This engine's system of type T, or null when it has none. Code reaches the running engine's
    // systems through their own T::Get() and T::TryGet(); these are for code handed a particular engine.
    template <class T>
    T* TryGetSystem() const;
    template <class T>
    T& GetSystem() const;
    // By the type's index (detail::SystemTypeIndex): what the lookups above and T::TryGet() read.
    EngineSystem* SystemAt(size_t typeIndex) const;

    // ---- Internal, for SceneObject and Component ---------------------------------------------
    SceneObject& NewObject(std::string name, Transform* parent, Scene* scene = nullptr);
    void Attach(SceneObject& owner, Component& c, uint8_t hooks);
    void ApplyActivation(std::vector<Component*>& activated, std::vector<Component*>& deactivated);
    void EnableNow(Component& c);
    void DisableNow(Component& c);
    void RootsChanged(SceneObject& object, SceneObject* oldParent);

    // Reusable buffers for activation changes, so switching objects on and off (pools do it all the
    // time) allocates nothing once warm. Activation hooks may switch more objects, hence one set per
    // nesting level.
    struct ActivationScratch {
        std::vector<Component*> activated, deactivated;
        std::vector<Ref<Component>> refs;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(Engine& e);
        ~ScratchLease() { --_engine._scratchDepth; }
        ActivationScratch& operator*() { return *_scratch; }
        ActivationScratch* operator->() { return _scratch; }

    private:
        Engine& _engine;
        ActivationScratch* _scratch;
    };

private:
    struct Entry {
        int priority;
        uint64_t sequence;
        Component* component;
    };
    struct HookList {
        explicit HookList(int which) : which(which) {}
        int which;  // the component's pending slot for this list (Component::_pendingHookSlots)
        std::vector<Entry> entries;
        std::vector<Entry> pending;  // added since the last merge; removed ones become holes
        std::vector<Entry> merged;   // kept for its capacity: merging allocates nothing once warm
        size_t tombstones = 0;
        void Add(Component& c);
        void Remove(Component& c);
        void MergePending();
    };
    template <class F>
    void Dispatch(HookList& list, F call);
    void RunStarts();
    void RunBatch();
    void RunFixedSteps();
    void RunHooks(FramePhase phase);
    void ProcessDestroys();
    void ProcessSceneLoad();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void ForgetComponent(Component& c);
    void ActivateNow(std::vector<Component*>& components);
    template <class F>
    void ForEachObject(const Scene& scene, F f) const;
    template <class F>
    static void ForEachInSubtree(SceneObject& root, F f);

    Options _options;
    std::vector<std::unique_ptr<Scene>> _scenes;  // [0] persistent, [1] active
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    Scene* _templates = nullptr;
    // Every object, in no particular order: each knows its place, so removing one is a swap with the
    // last.
    std::vector<std::unique_ptr<SceneObject>> _objects;
    HookList _updates{0}, _fixedUpdates{1}, _lateUpdates{2};
    // Waiting lists hold Refs: an entry destroyed meanwhile reads empty and is skipped, so destroying
    // never has to search them.
    std::vector<Ref<Component>> _pendingStarts;
    // The storage of the batch RunStarts last ran, kept for the next: objects switched on for the
    // first time mid-game (a pooled effect, a car's damaged body) start without allocating.
    std::vector<Ref<Component>> _startBatch;
    std::vector<Ref<SceneObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<Ref<Component>> _batch;
    int _batchDepth = 0;
    int _pendingLoad = -1;
    SceneBuilder _sceneBuilder;
    struct PhaseHook {
        int id;
        Hook hook;
    };
    std::vector<PhaseHook> _phaseHooks[static_cast<int>(FramePhase::Count)];
    int _nextHookId = 1;
    double _fixedAccumulator = 0;
    int _targetFrameRate = 60;
    bool _quitRequested = false;
    bool _sceneLoadFailed = false;
    uint64_t _nextSequence = 1;
    uint64_t _serial;
    std::vector<std::unique_ptr<ActivationScratch>> _scratch;
    size_t _scratchDepth = 0;
    RoutineScheduler _routines;
    struct OwnedSystem {
        size_t typeIndex;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<OwnedSystem> _systems;          // in the order added
    std::vector<EngineSystem*> _systemsByType;  // indexed by detail::SystemTypeIndex
};

template <class T, class... A>
T& Engine::AddSystem(A&&... args) {
    static_assert(std::is_base_of_v<EngineSystem, T>);
    const size_t index = detail::SystemTypeIndex<T>();
    assert(!TryGetSystem<T>() && "an engine has one system of each type");
    auto system = std::make_unique<T>(*this, std::forward<A>(args)...);
    T& result = *system;
    if (_systemsByType.size() <= index) _systemsByType.resize(index + 1, nullptr);
    _systemsByType[index] = system.get();
    _systems.push_back({index, std::move(system)});
    return result;
}

template <class T>
T* Engine::TryGetSystem() const {
    return static_cast<T*>(SystemAt(detail::SystemTypeIndex<T>()));
}

template <class T>
T& Engine::GetSystem() const {
    T* system = TryGetSystem<T>();
    if (!system) detail::MissingEngineSystem(typeid(T));
    return *system;
}

template <class F>
void Engine::ForEachInSubtree(SceneObject& root, F f) {
    f(root);
    for (Transform* child : root.GetTransform().Children()) ForEachInSubtree(child->GetSceneObject(), f);
}

template <class F>
void Engine::ForEachObject(const Scene& scene, F f) const {
    for (SceneObject* root : scene.Roots()) ForEachInSubtree(*root, f);
}

template <class T>
void Engine::FindAll(std::vector<T*>& out, bool includeInactive) const {
    for (const Scene* scene : {_active, _persistent}) {
        ForEachObject(*scene, [&](SceneObject& o) {
            if (includeInactive || o.ActiveInHierarchy()) o.GetComponents<T>(out);
        });
    }
}

template <class T>
T* Engine::FindFirst(bool includeInactive) const {
    T* found = nullptr;
    for (const Scene* scene : {_active, _persistent}) {
        ForEachObject(*scene, [&](SceneObject& o) {
            if (!found && (includeInactive || o.ActiveInHierarchy())) found = o.GetComponent<T>();
        });
        if (found) break;
    }
    return found;
}

}  // namespace platform
