#include "platform/routines/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

// ---- Routine frames -------------------------------------------------------------------------

namespace {
// Frames are kept by size, in steps of kFrameStep bytes; bigger ones use the heap each time. A few
// per size are kept: enough for the routines that run at once, without hoarding after a burst.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameSizes = 16;
constexpr int kKeptPerSize = 64;

struct FreeFrame {
    FreeFrame* next;
};
// Plain pointers and counts, so nothing here is torn down before the last frame is given back.
thread_local FreeFrame* tKeptFrames[kFrameSizes] = {};
thread_local int tKeptCount[kFrameSizes] = {};

std::size_t FrameClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep - 1;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameSizes) return ::operator new(size);
    if (FreeFrame* kept = tKeptFrames[c]) {
        tKeptFrames[c] = kept->next;
        --tKeptCount[c];
        return kept;
    }
    return ::operator new((c + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = FrameClass(size);
    if (c >= kFrameSizes) {
        ::operator delete(frame);
        return;
    }
    if (tKeptCount[c] >= kKeptPerSize) {
        ::operator delete(frame);
        return;
    }
    auto* kept = static_cast<FreeFrame*>(frame);
    kept->next = tKeptFrames[c];
    tKeptFrames[c] = kept;
    ++tKeptCount[c];
}

// ---- Routine --------------------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = std::exchange(o._h, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().run = parent.promise().run;
    child.promise().continuation = parent;
    return child;  // the nested routine starts now, inside the same resume
}

bool RoutineHandle::IsRunning() const { return _scheduler && _scheduler->IsRunning(_slot, _generation); }

void RoutineHandle::Stop() {
    if (_scheduler) _scheduler->Stop(*this);
}

namespace detail {
void BeginWait(Routine::Handle h, WaitKind kind, double until, bool (*check)(const void*), const void* ctx) {
    RoutineRun* run = h.promise().run;
    if (!run) return;  // awaited outside a started routine: it simply stays suspended
    RoutineScheduler& s = Engine::Current().Routines();
    run->current = h;
    run->kind = kind;
    run->until = until;
    run->check = check;
    run->ctx = ctx;
    run->frameStamp = s.frame;
}
}  // namespace detail

void WaitSeconds::await_suspend(Routine::Handle h) const {
    detail::BeginWait(h, WaitKind::GameSeconds, Engine::Current().Routines().gameTime + seconds, nullptr, nullptr);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    detail::BeginWait(h, WaitKind::RealSeconds, Engine::Current().Routines().realTime + seconds, nullptr, nullptr);
}

// ---- Scheduler ------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (owner && !owner->GetSceneObject().ActiveInHierarchy()) {
        log::Warn("routine not started: object '{}' is inactive", owner->GetSceneObject().Name());
        return {};
    }
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_runs.size());
        _runs.push_back(std::make_unique<RoutineRun>());
    }
    RoutineRun& run = *_runs[slot];
    run.root = routine.Release();
    run.root.promise().run = &run;
    run.current = run.root;
    run.kind = WaitKind::None;
    run.dead = false;
    run.stopRequested = false;
    run.owner = owner;
    uint32_t generation = run.generation;
    if (owner) owner->_routineSlots.push_back(slot);
    _active.push_back(slot);
    ++_running;
    RoutineHandle handle(this, slot, generation);
    ResumeRun(slot);  // runs synchronously up to the first wait
    return handle;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    return slot < _runs.size() && !_runs[slot]->dead && _runs[slot]->generation == generation;
}

void RoutineScheduler::ResumeRun(uint32_t slot) {
    RoutineRun& run = *_runs[slot];
    run.kind = WaitKind::None;
    run.running = true;
    run.current.resume();
    run.running = false;
    if (run.root.done() || run.stopRequested) {
        if (run.root.done() && run.root.promise().error) {
            try {
                std::rethrow_exception(run.root.promise().error);
            } catch (const std::exception& e) {
                log::Error("routine ended by an exception: {}", e.what());
            } catch (...) {
                log::Error("routine ended by an exception");
            }
        }
        Finish(slot);
    }
}

void RoutineScheduler::Finish(uint32_t slot) {
    RoutineRun& run = *_runs[slot];
    if (run.dead) return;
    run.dead = true;
    ++run.generation;
    --_running;
    if (run.owner) {
        auto& slots = run.owner->_routineSlots;
        if (auto it = std::find(slots.begin(), slots.end(), slot); it != slots.end()) {
            *it = slots.back();
            slots.pop_back();
        }
        run.owner = nullptr;
    }
    // Destroying the root frame destroys any nested routine frames it holds.
    Routine::Handle root = std::exchange(run.root, {});
    run.current = {};
    if (root) root.destroy();
    ++_deadInActive;  // removed from _active by the next Compact
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!IsRunning(handle._slot, handle._generation)) return;
    RoutineRun& run = *_runs[handle._slot];
    if (run.running) {
        run.stopRequested = true;  // it is on the stack right now; end it when it suspends
        return;
    }
    Finish(handle._slot);
}

void RoutineScheduler::StopAllOf(Component* owner) {
    if (!owner || owner->_routineSlots.empty()) return;
    // From the back: Finish swaps the last slot into the finished one's place, which was visited.
    auto& slots = owner->_routineSlots;
    for (size_t i = slots.size(); i-- > 0;) {
        if (i >= slots.size()) continue;
        uint32_t slot = slots[i];
        RoutineRun& run = *_runs[slot];
        if (run.running) {
            run.stopRequested = true;
        } else {
            Finish(slot);
        }
    }
}

void RoutineScheduler::StopAll() {
    for (uint32_t slot = 0; slot < _runs.size(); ++slot)
        if (!_runs[slot]->dead && !_runs[slot]->running) Finish(slot);
}

void RoutineScheduler::Compact() {
    // Keep the start order; slots of ended routines go back to the free list only now, so a slot is
    // never listed twice.
    size_t w = 0;
    for (size_t i = 0; i < _active.size(); ++i) {
        uint32_t slot = _active[i];
        if (_runs[slot]->dead) {
            _free.push_back(slot);
            continue;
        }
        _active[w++] = slot;
    }
    _active.resize(w);
    _deadInActive = 0;
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
    bool outer = !_iterating;
    _iterating = true;
    size_t n = _active.size();  // routines started during this pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = _active[i];
        RoutineRun& run = *_runs[slot];
        if (run.dead || run.kind == WaitKind::None || !ready(run)) continue;
        ResumeRun(slot);
    }
    if (outer) {
        _iterating = false;
        if (_deadInActive > 0) Compact();
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeWhere([this](RoutineRun& r) {
        if (r.frameStamp >= frame) return false;  // never in the frame the wait began
        switch (r.kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::GameSeconds: return gameTime + 1e-9 >= r.until;
            case WaitKind::RealSeconds: return realTime + 1e-9 >= r.until;
            case WaitKind::Condition: return r.check(r.ctx);
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeFixedWaits() {
    ResumeWhere([](RoutineRun& r) { return r.kind == WaitKind::FixedStep; });
}

}  // namespace platform
