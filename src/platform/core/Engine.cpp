/*
 * Runs the game loop and the life of scene objects and their components, from attachment through
 * start-up, per-frame hooks and shutdown to freeing. Activation, whether from Attach or an object
 * being switched on, passes through ApplyActivation, which either queues the components in a batch
 * or hands them to ActivateNow; EnableNow then enters them in the hook lists and the start queue.
 * Step drives a frame: it updates the shared Time state first, then drains starts, dispatches the
 * lists, and applies queued destroys and scene loads near the end. Hooks can re-enter nearly all
 * of this, so the code relies on flags set before each call, Refs checked after it, and work lists
 * swapped out before they are walked.
 */
#include "platform/core/Engine.h"

#include <cxxabi.h>
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "platform/core/Log.h"

namespace platform {

Time::State Time::_s;

namespace {
Engine* current = nullptr;

// Orders by priority first and creation sequence second, so (0, 7) comes before (5, 2), and (5, 2)
// before (5, 3). The hook lists and RunStarts share it, and since sequences are unique no two
// components compare equal.
bool EntryLess(int p, uint64_t s, int q, uint64_t t) {
    return p != q ? p < q : s < t;
}
}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options) : _options(options) {
    static uint64_t serials = 0;
    // Serials start at 1 and are not handed out again within the process, so a serial tells a new
    // engine from an earlier one at the same address.
    _serial = ++serials;
    assert(!current && "only one engine may exist at a time");
    current = this;
    Time::_s = Time::State{};
    Time::_s.fixedDeltaTime = options.fixedDeltaTime;
    // The raw scene pointers set below stay valid as _scenes grows, because the vector moves the
    // owning pointers and not the scenes themselves.
    _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    _scenes.push_back(std::make_unique<Scene>("Templates", -1));
    _scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    _persistent = _scenes[0].get();
    _templates = _scenes[1].get();
    _active = _scenes[2].get();
}

Engine::~Engine() {
    // Tear down like a scene unload: every object gets its disable and destroy hooks.
    for (Scene* scene : {_active, _persistent, _templates}) {
        // DestroyNow takes each root out of _roots, so the loop walks a list obtained beforehand.
        auto roots = scene->_roots.Items();
        for (SceneObject* root : roots) DestroyNow(*root);
    }
    // Routines that belong to no destroyed component are still running at this point; they end
    // while the systems still exist.
    _routines.StopAll();
    // Systems go last, newest first: components have unregistered from them by now. A system's
    // destructor may still look up the older ones.
    while (!_systems.empty()) {
        // The slot is cleared before the system is destroyed, so a lookup made from its own
        // destructor gives null instead of a half-destroyed object.
        _systemsByType[_systems.back().typeIndex] = nullptr;
        _systems.pop_back();
    }
    Time::_s = Time::State{};
    current = nullptr;
}

// The caller must know that an engine exists; CurrentOrNull is for code that may run before one is
// made or after it is gone.
Engine& Engine::Current() {
    assert(current && "no engine");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

// The table grows only as far as the highest index added so far, so an index past its end simply
// means the system was never added.
EngineSystem* Engine::SystemAt(size_t typeIndex) const {
    return typeIndex < _systemsByType.size() ? _systemsByType[typeIndex] : nullptr;
}

namespace detail {

// Gives null both when no engine exists and when the engine lacks the system; callers can't tell
// the two apart from the result.
EngineSystem* RunningEngineSystem(size_t typeIndex) {
    return current ? current->SystemAt(typeIndex) : nullptr;
}

void MissingEngineSystem(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. If demangling
    // fails, the message falls back to the raw type name.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    log::Error(
        "{} used without an engine that has it: an engine gets its systems installed right after it "
        "is made",
        status == 0 && name ? name.get() : type.name());
    std::abort();
}

}  // namespace detail

// The step is kept in two places; RunFixedSteps reads the Time copy on each pass, so a change made
// inside a fixed step already counts for the next one of the same frame.
void Engine::SetFixedDeltaTime(double dt) {
    _options.fixedDeltaTime = dt;
    Time::_s.fixedDeltaTime = dt;
}

// ---- Objects --------------------------------------------------------------------------------

SceneObject& Engine::NewObject(std::string name, Transform* parent, Scene* scene) {
    _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *_objects.back();
    // The object remembers its index in _objects so that DestroyNow can remove it without a
    // search. Whatever moves an entry must update this slot.
    o._objectSlot = _objects.size() - 1;
    o._scene = scene ? scene : _active;
    if (o._scene == _templates) {
        o._activeSelf = false;  // a template root is never active, so nothing inside it ever runs
        o._activeInHierarchy = false;
    }
    // Every new object first joins the roots, even when a parent is given. That is the state
    // RootsChanged expects of an object without an old parent: it takes the object out of the
    // roots once a parent is there.
    o._scene->_roots.PushBack(o);
    if (parent) o.GetTransform().SetParent(parent, false);
    return o;
}

// Must run after the parent link has changed, with the former parent passed in. Gaining a first
// parent removes the object from its old scene's roots, losing its parent adds it to the roots,
// and moving between two parents leaves the roots alone. The scene label is rewritten last, for
// the whole subtree, because the removal still needs the old one.
void Engine::RootsChanged(SceneObject& o, SceneObject* oldParent) {
    Transform* parent = o.GetTransform().Parent();
    if (!oldParent && parent && o._scene->_roots.Contains(o)) o._scene->_roots.Remove(o);
    Scene* scene = parent ? parent->GetSceneObject()._scene : o._scene;
    if (oldParent && !parent) scene->_roots.PushBack(o);
    if (scene != o._scene) ForEachInSubtree(o, [scene](SceneObject& x) { x._scene = scene; });
}

// Moves the whole tree the object belongs to, not just the object, since a scene load destroys the
// active scene from its roots down. Calling it again on the same tree does nothing.
void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.GetTransform().Root().GetSceneObject();
    if (root._scene == _persistent) return;
    if (root._scene->_roots.Contains(root)) root._scene->_roots.Remove(root);
    _persistent->_roots.PushBack(root);
    ForEachInSubtree(root, [this](SceneObject& x) { x._scene = _persistent; });
}

// Each nesting level gets its own buffers: Attach may hold set 0 while ActivateNow takes set 1,
// and a hook that switches another object takes set 2. Sets are held by pointer, so growing
// _scratch doesn't move one in use. Leases must end in reverse order, which local variables
// ensure.
Engine::ScratchLease::ScratchLease(Engine& e) : _engine(e) {
    if (e._scratchDepth == e._scratch.size()) e._scratch.push_back(std::make_unique<ActivationScratch>());
    _scratch = e._scratch[e._scratchDepth++].get();
    _scratch->activated.clear();
    _scratch->deactivated.clear();
    _scratch->refs.clear();
}

// Priority and sequence are fixed here, before any activation, because sorting and the search in
// HookList::Remove depend on them. On an inactive owner nothing more happens; the component's
// hooks wait until the object is activated.
void Engine::Attach(SceneObject& owner, Component& c, uint8_t hooks) {
    c._hooks = hooks;
    c._priority = c.StartupPriority();
    c._sequence = _nextSequence++;
    if (!owner.ActiveInHierarchy()) return;
    ScratchLease scratch(*this);
    scratch->activated.push_back(&c);
    ApplyActivation(scratch->activated, scratch->deactivated);
}

// ---- Activation -----------------------------------------------------------------------------

void Engine::BeginActivationBatch() {
    ++_batchDepth;
}

void Engine::EndActivationBatch() {
    // Only the outermost end runs the batch. The depth is already 0 by then, so the depth no
    // longer holds back components that the batch's own hooks activate.
    if (--_batchDepth > 0) return;
    RunBatch();
}

void Engine::RunBatch() {
    std::vector<Ref<Component>> batch;
    // Swapping the queue out lets hooks queue further components without disturbing the list being
    // run. Components destroyed while waiting read as empty Refs and are dropped below.
    batch.swap(_batch);
    std::vector<Component*> live;
    live.reserve(batch.size());
    for (const auto& ref : batch)
        if (Component* c = ref.Get()) live.push_back(c);
    ActivateNow(live);
}

// Deactivation takes effect at once, even inside a batch; only activation is put off. A component
// queued and then deactivated needs no removal from the batch, since ActivateNow checks its state
// again.
void Engine::ApplyActivation(std::vector<Component*>& activated, std::vector<Component*>& deactivated) {
    for (Component* c : deactivated) {
        if (c->_enableHookCalled) DisableNow(*c);
        // Routines belong to the object's active life, whether or not the component was enabled.
        _routines.StopAllOf(c);
    }
    if (activated.empty()) return;
    // The first component's scene decides for the whole list, so one call must not mix components
    // of a loading scene with others.
    if (_batchDepth > 0 ||
        (activated.front()->_owner->_scene && activated.front()->_owner->_scene->_loading)) {
        for (Component* c : activated) _batch.emplace_back(c);
        return;
    }
    ActivateNow(activated);
}

void Engine::ActivateNow(std::vector<Component*>& components) {
    // Priority order, keeping the given order among equals; an insertion sort allocates nothing and
    // these lists are short and mostly sorted already.
    for (size_t i = 1; i < components.size(); ++i) {
        // With priorities A 0, B 5, C 0, C moves ahead of B and stops behind A, giving A, C, B.
        // The strict comparison is what keeps equals in their given order.
        Component* c = components[i];
        size_t j = i;
        for (; j > 0 && components[j - 1]->_priority > c->_priority; --j) components[j] = components[j - 1];
        components[j] = c;
    }
    // Hooks may destroy or deactivate what comes later; hold Refs and re-check each one.
    ScratchLease scratch(*this);
    auto& refs = scratch->refs;
    refs.assign(components.begin(), components.end());
    // Each component gets Awake and OnEnable back to back, so a later one may not be awake yet
    // when an earlier one is enabled. A component listed twice does no harm, because its flags
    // stop a second call.
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (!c || c->_destroyRequested || !c->_owner->ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
            // Awake may have destroyed the component, so the Ref is tested before the raw pointer
            // is used again.
            if (!ref || !c->_owner->ActiveInHierarchy()) continue;
        }
        // A component that is switched off still gets its Awake, but no OnEnable. The flag covers
        // an Awake that already led to the component being enabled.
        if (c->_enabled && !c->_enableHookCalled) EnableNow(*c);
    }
}

// All bookkeeping is done before OnEnable, so the hook may disable or even destroy the component:
// DisableNow then finds it fully registered, and nothing here touches it afterwards.
void Engine::EnableNow(Component& c) {
    c._enableHookCalled = true;
    if (c._hooks & kHookUpdate) _updates.Add(c);
    if (c._hooks & kHookFixedUpdate) _fixedUpdates.Add(c);
    if (c._hooks & kHookLateUpdate) _lateUpdates.Add(c);
    // _pendingStart keeps a component that is enabled, disabled and enabled again before the next
    // RunStarts from being queued twice.
    if (!c._started && !c._pendingStart) {
        c._pendingStart = true;
        _pendingStarts.emplace_back(&c);
    }
    c.OnEnable();
}

// Undoes EnableNow except for the start queue: a waiting entry stays there, and RunStarts passes
// over it if the component is still off. The flag is cleared first, so a nested call from
// OnDisable sees the component as already disabled.
void Engine::DisableNow(Component& c) {
    c._enableHookCalled = false;
    if (c._hooks & kHookUpdate) _updates.Remove(c);
    if (c._hooks & kHookFixedUpdate) _fixedUpdates.Remove(c);
    if (c._hooks & kHookLateUpdate) _lateUpdates.Remove(c);
    c.OnDisable();
}

// ---- Hook lists -----------------------------------------------------------------------------

void Engine::HookList::Add(Component& c) {
    // The remembered index lets Remove find a fresh entry without searching `pending`, which is
    // unsorted.
    c._pendingHookSlots[which] = static_cast<uint32_t>(pending.size());
    pending.push_back({c._priority, c._sequence, &c});
}

void Engine::HookList::Remove(Component& c) {
    // The slot may be left over from an earlier merge, so it counts only if that place in
    // `pending` still holds this very component.
    const uint32_t slot = c._pendingHookSlots[which];
    if (slot < pending.size() && pending[slot].component == &c) {
        pending[slot].component = nullptr;
        return;
    }
    // Tombstones keep their priority and sequence, so the list stays sorted for the binary search
    // even with holes in it. Entries are not erased here, because a dispatch may be walking the
    // list by index.
    auto pos = std::lower_bound(entries.begin(), entries.end(), c, [](const Entry& e, const Component& x) {
        return EntryLess(e.priority, e.sequence, x._priority, x._sequence);
    });
    if (pos != entries.end() && pos->component == &c) {
        pos->component = nullptr;
        ++tombstones;
    }
}

// Must not run while the same list is being dispatched, since it shifts entries. Tombstones go
// first, so a component removed and added again ends up listed once. For example, entries (0, 1),
// (5, 2) and pending (0, 3) merge into (0, 1), (0, 3), (5, 2).
void Engine::HookList::MergePending() {
    if (tombstones > 0) {
        std::erase_if(entries, [](const Entry& e) { return e.component == nullptr; });
        tombstones = 0;
    }
    std::erase_if(pending, [](const Entry& e) { return e.component == nullptr; });
    if (pending.empty()) return;
    auto less = [](const Entry& a, const Entry& b) {
        return EntryLess(a.priority, a.sequence, b.priority, b.sequence);
    };
    std::sort(pending.begin(), pending.end(), less);
    merged.clear();
    std::merge(entries.begin(), entries.end(), pending.begin(), pending.end(), std::back_inserter(merged),
               less);
    entries.swap(merged);
    pending.clear();
}

template <class F>
void Engine::Dispatch(HookList& list, F call) {
    list.MergePending();
    // Entries added during the dispatch wait in `pending`; removed ones become tombstones.
    for (size_t i = 0; i < list.entries.size(); ++i) {
        Component* c = list.entries[i].component;
        // A component enabled in Update may already be in the late-update list this frame; the
        // _started test holds its hook back until RunStarts has called Start.
        if (c && c->_started) call(c);
    }
}

void Engine::RunStarts() {
    while (!_pendingStarts.empty()) {
        // Start hooks may queue more starts: those wait in _pendingStarts, which takes over the
        // batch's old storage, for the next round.
        std::vector<Ref<Component>> starting = std::move(_startBatch);
        starting.clear();
        starting.swap(_pendingStarts);
        // Destroyed components must be gone before the sort, because the comparison reads through
        // each Ref unchecked.
        std::erase_if(starting, [](const Ref<Component>& r) { return !r; });
        // Creation order is unique, so no two entries are equal and a plain sort keeps the order a
        // stable one would (without the stable sort's buffer).
        std::sort(starting.begin(), starting.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            return EntryLess(a.Get()->_priority, a.Get()->_sequence, b.Get()->_priority, b.Get()->_sequence);
        });
        for (auto& ref : starting) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if the component turns out to be off, so that the next EnableNow can
            // queue it again.
            c->_pendingStart = false;
            if (c->_started || !c->IsActiveAndEnabled()) continue;  // starts when next enabled
            // Set before the call, so a component that switches itself off and on inside Start
            // isn't queued for a second one.
            c->_started = true;
            c->Start();
        }
        starting.clear();
        _startBatch = std::move(starting);
    }
}

// ---- Frame loop -----------------------------------------------------------------------------

int Engine::AddFrameHook(FramePhase phase, Hook hook) {
    // Ids are not reused, so removing a hook twice, or by an unknown id, has no effect. Hooks of
    // one phase run in the order they were added.
    int id = _nextHookId++;
    _phaseHooks[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& list : _phaseHooks) std::erase_if(list, [id](const PhaseHook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    auto& list = _phaseHooks[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) list[i].hook();
}

void Engine::Step() {
    Step(_options.frameTime);
}

void Engine::StepFrames(int frames) {
    // Quit is checked between frames only; the frame in which it is requested still runs to its
    // end.
    for (int i = 0; i < frames && !_quitRequested; ++i) Step();
}

void Engine::StepSeconds(double seconds) {
    // The small tolerance absorbs rounding: sixty steps of 1/60 s may add up to slightly less than
    // 1, which would otherwise cost an extra frame.
    double end = Time::_s.realtimeSinceStartup + seconds - 1e-9;
    while (Time::_s.realtimeSinceStartup < end && !_quitRequested) Step();
}

// Time left over carries into the next frame. With 1/60 s frames and a 0.02 s step, the first
// frame runs no step, the second reaches 0.0333 and runs one, keeping 0.0133, and the third
// reaches 0.03 and runs one, keeping 0.01.
void Engine::RunFixedSteps() {
    auto& s = Time::_s;
    _fixedAccumulator += s.deltaTime;
    double frameDelta = s.deltaTime;
    // The tolerance lets a step run when rounding leaves the sum a hair short. A step length of
    // zero would never use up the accumulator, so it runs no steps at all.
    while (_fixedAccumulator + 1e-9 >= s.fixedDeltaTime && s.fixedDeltaTime > 0) {
        _fixedAccumulator -= s.fixedDeltaTime;
        s.fixedTime += s.fixedDeltaTime;
        s.inFixedStep = true;
        s.deltaTime = s.fixedDeltaTime;  // inside a fixed step the frame time is the fixed step
        Dispatch(_fixedUpdates, [](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::Physics);
        _routines.ResumeFixedWaits();
        s.inFixedStep = false;
        // Update and the later phases must see the frame's delta again, not the fixed step's.
        s.deltaTime = frameDelta;
    }
}

void Engine::Step(double realDelta) {
    auto& s = Time::_s;
    // Real time advances by the full amount while the deltas are capped. With a 1/3 s cap and time
    // scale 1, a 0.5 s frame adds 0.5 to realtimeSinceStartup but only 0.333 to time. The second
    // cap is needed because scaling can push the delta over the limit again.
    s.unscaledDeltaTime = std::min(realDelta, Time::kMaxDeltaTime);
    s.deltaTime = std::min(s.unscaledDeltaTime * s.timeScale, Time::kMaxDeltaTime);
    s.time += s.deltaTime;
    s.unscaledTime += s.unscaledDeltaTime;
    s.realtimeSinceStartup += realDelta;
    ++s.frameCount;
    // The scheduler gets the new clock before any hook runs, so routines in both the fixed steps
    // and the frame work with this frame's times.
    _routines.frame = s.frameCount;
    _routines.gameTime = s.time;
    _routines.realTime = s.realtimeSinceStartup;

    RunHooks(FramePhase::Input);
    RunStarts();
    RunFixedSteps();
    RunStarts();
    Dispatch(_updates, [](Component* c) { c->Update(); });
    RunHooks(FramePhase::Tweens);
    _routines.ResumeFrameWaits();
    RunHooks(FramePhase::Animation);
    Dispatch(_lateUpdates, [](Component* c) { c->LateUpdate(); });
    ProcessDestroys();
    ProcessSceneLoad();
    RunHooks(FramePhase::Render);
}

// ---- Destroying -----------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    object._engine->_destroyQueue.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    Engine::Current()._componentDestroyQueue.emplace_back(&component);
}

void Engine::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void Engine::ProcessDestroys() {
    // Destroy hooks may destroy more; keep going until the queues are empty.
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        std::vector<Ref<Component>> components;
        // Hooks add to the queues while they are being worked through, so each round takes the
        // current entries away first. If a parent and its child were both queued, destroying the
        // parent frees the child, whose Ref then reads empty and is skipped.
        components.swap(_componentDestroyQueue);
        for (auto& c : components)
            if (c) DestroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objects;
        objects.swap(_destroyQueue);
        for (auto& o : objects)
            if (o) DestroyNow(*o);
    }
}

void Engine::ForgetComponent(Component& c) {
    // The waiting lists drop it by themselves once it is marked dead.
    _routines.StopAllOf(&c);
}

// Only a component that had its Awake gets OnDestroy. Routines are stopped again in
// ForgetComponent, which catches those started by OnDestroy itself.
void Engine::DestroyComponentNow(Component& c) {
    SceneObject& owner = *c._owner;
    if (c._enableHookCalled) DisableNow(c);
    _routines.StopAllOf(&c);
    if (c._awoken && !c._destroyHookCalled) {
        c._destroyHookCalled = true;
        c.OnDestroy();
    }
    ForgetComponent(c);
    auto& list = owner._components;
    // Looked up only after the hooks, since they may have added or removed components and shifted
    // the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    // Holding ownership locally takes the component off its owner's list before it is marked dead;
    // it is freed on return.
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
    doomed->MarkDead();
}

// Works in stages: gather the subtree and run hooks until a full round finds nothing to do,
// unlink, mark dead, then free. If an OnDestroy adds a component to a doomed object, the next
// round disables it and runs its destroy hook too. An object once gathered stays doomed, even if a
// hook gives it another parent.
void Engine::DestroyNow(SceneObject& object) {
    // Everything below the object goes, parent first, for disable and destroy hooks alike. Hooks may
    // change the hierarchy (hand a carried child to someone else, add a component): keep going until
    // every object that was or became part of the doomed set has had its hooks, and free exactly those.
    std::vector<SceneObject*> doomed{&object};
    std::unordered_set<SceneObject*> doomedSet{&object};
    for (bool work = true; work;) {
        work = false;
        for (size_t i = 0; i < doomed.size(); ++i) {
            for (Transform* child : doomed[i]->GetTransform().Children()) {
                if (doomedSet.insert(&child->GetSceneObject()).second)
                    doomed.push_back(&child->GetSceneObject());
            }
        }
        for (size_t i = 0; i < doomed.size(); ++i) {
            SceneObject* o = doomed[i];
            o->_destroyRequested = true;
            // Loops by index, with the size read anew on each pass, because a hook may add
            // components and reallocate the vector.
            for (size_t k = 0; k < o->_components.size(); ++k) {
                Component* c = o->_components[k].get();
                // A component already marked by Destroy still needs its disable hook if it is
                // enabled, so the mark alone is no reason to skip it.
                if (c->_destroyRequested && !c->_enableHookCalled) continue;
                work = true;
                c->_destroyRequested = true;
                if (c->_enableHookCalled) DisableNow(*c);
                _routines.StopAllOf(c);
            }
        }
        for (size_t i = 0; i < doomed.size(); ++i) {
            SceneObject* o = doomed[i];
            for (size_t k = 0; k < o->_components.size(); ++k) {
                Component* c = o->_components[k].get();
                if (!c->_awoken || c->_destroyHookCalled) continue;
                work = true;
                c->_destroyHookCalled = true;
                c->OnDestroy();
            }
        }
    }
    // Unlink each doomed object from a parent that stays (or from its scene's roots), without running
    // activation logic; links among doomed objects go with them.
    for (SceneObject* o : doomed) {
        Transform& t = o->GetTransform();
        if (Transform* parent = t.Parent()) {
            // A doomed parent is freed as well, so its child list needs no repair.
            if (doomedSet.count(&parent->GetSceneObject())) continue;
            parent->_children.Remove(t);
        } else if (o->_scene && o->_scene->_roots.Contains(*o)) {
            o->_scene->_roots.Remove(*o);
        }
    }
    // Everything is marked dead before anything is freed, so a Ref followed from a destructor
    // below reads empty instead of reaching a doomed neighbour.
    for (SceneObject* o : doomed) {
        for (auto& c : o->_components) {
            ForgetComponent(*c);
            c->MarkDead();
        }
        o->MarkDead();
    }
    // Ownership is flat in _objects, so the order of freeing does not matter; each doomed object
    // leaves its place by swapping with the last, and all are freed together once none is listed.
    std::vector<std::unique_ptr<SceneObject>> freed;
    freed.reserve(doomed.size());
    for (SceneObject* o : doomed) {
        // Read anew for each object, since an earlier removal may have moved it: taking A out of
        // [A, B, C] puts C in slot 0.
        const size_t slot = o->_objectSlot;
        assert(slot < _objects.size() && _objects[slot].get() == o);
        freed.push_back(std::move(_objects[slot]));
        // When the object is itself the last entry, there is nothing to move into its place, and
        // that entry has just been emptied.
        if (slot + 1 != _objects.size()) {
            _objects[slot] = std::move(_objects.back());
            _objects[slot]->_objectSlot = slot;
        }
        _objects.pop_back();
    }
}

// ---- Scenes ---------------------------------------------------------------------------------

Scene& Engine::BeginScene(std::string name, int buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    Scene* old = _active;
    _active = _scenes.back().get();
    // While this is set, ApplyActivation queues the scene's components instead of running their
    // hooks.
    _active->_loading = true;
    // The previous active scene is gone once its objects are.
    if (old != _persistent && old != _templates && old->_roots.Empty())
        std::erase_if(_scenes, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    return *_active;
}

void Engine::FinishSceneLoad(Scene& scene) {
    // Cleared before the batch runs, so components that its hooks activate in this scene are no
    // longer queued on its account.
    scene._loading = false;
    if (_batchDepth > 0) return;  // the enclosing batch runs them
    RunBatch();
}

void Engine::LoadScene(int buildIndex) {
    // Only records the request. A later call in the same frame replaces it, and a negative index
    // counts as no request.
    _pendingLoad = buildIndex;
}

void Engine::ProcessSceneLoad() {
    if (_pendingLoad < 0) return;
    int index = _pendingLoad;
    // Reset before any hook or the builder runs, so a LoadScene call made by them stays pending
    // for the next frame.
    _pendingLoad = -1;
    auto roots = _active->_roots.Items();
    for (SceneObject* root : roots) DestroyNow(*root);
    // The old scene's objects are gone by now, so a failure can't fall back to them; it sets the
    // quit flag, which ends StepFrames and StepSeconds.
    if (!_sceneBuilder) {
        log::Error("cannot load scene {}: no scene builder is set", index);
        _sceneLoadFailed = true;
        _quitRequested = true;
        return;
    }
    if (!_sceneBuilder(*this, index)) {
        log::Error("loading scene with build index {} failed", index);
        _sceneLoadFailed = true;
        _quitRequested = true;
    }
}

// Returns the first match, parents before children, with the active scene ahead of the persistent
// one, or null. Inactive objects count too, but templates are not searched.
SceneObject* Engine::FindObject(std::string_view name) const {
    SceneObject* found = nullptr;
    for (const Scene* scene : {_active, _persistent}) {
        ForEachObject(*scene, [&](SceneObject& o) {
            if (!found && o.Name() == name) found = &o;
        });
    }
    return found;
}

void Engine::SendApplicationPause(bool paused) {
    std::vector<Component*> all;
    FindAll<Component>(all, false);
    // A pause callback may destroy other components, so the list is turned into Refs and each is
    // checked before its call. Components on inactive objects are left out, while disabled ones
    // that had their Awake are still told.
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& r : refs)
        if (r && r->_awoken) r->OnApplicationPause(paused);
}

}  // namespace platform
