/*
 * Steps pooled tweens through time, applies their progress and runs their callbacks. An engine
 * hook calls Update, which sends top-level tweens through Goto; Goto turns a timeline position
 * into a loop and a fraction, and for a sequence goes on through GotoSequence and ApplyParts,
 * which call Goto again for the parts. Callbacks may create, kill or move tweens, so a slot is
 * identified by index plus generation, and the generation is compared again after callbacks have
 * run. A kill queues the slot, and the busy counter shared by the BusyScopes holds recycling back
 * until the outermost scope ends.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenInternal.h"

namespace platform {

using detail::BusyScope;
using detail::kNone;
using detail::TweenKind;
using detail::TweenSlot;

namespace {

// Tells handles of one tween engine from those of an earlier one, which may have had the same address.
uint32_t nextSerial = 1;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Steps of float frame times add up with rounding; an end this close counts as reached.
constexpr double kEndTolerance = 1e-6;

// An endless tween has no end, so Goto's clamp leaves its time unbounded. Otherwise the delay
// counts once, before the first loop: delay 0.5, duration 2 and 3 loops give 6.5.
double FullDuration(const TweenSlot& s) {
    return s.loops < 0 ? kInfinity : s.delay + s.duration * s.loops;
}

}  // namespace

// ---- Lifetime -----------------------------------------------------------------------------------

TweenEngine::TweenEngine(Engine& engine)
    : _engine(engine), _impl(std::make_unique<Impl>()), _serial(nextSerial++) {
    _impl->serial = _serial;
    _impl->Reserve(kDefaultTweenCapacity, kDefaultSequenceCapacity);
    _frameHook = engine.AddFrameHook(FramePhase::Tweens,
                                     [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

TweenEngine::~TweenEngine() {
    _engine.RemoveFrameHook(_frameHook);
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    _impl->Reserve(tweens, sequences);
}
int TweenEngine::TweenCapacity() const {
    return _impl->tweenCapacity;
}
int TweenEngine::SequenceCapacity() const {
    return _impl->sequenceCapacity;
}
void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
    _impl->Update(deltaTime, unscaledDeltaTime);
}
int TweenEngine::ActiveCount() const {
    return _impl->aliveCount;
}

namespace {
// Kills every top-level tween (the parts of a sequence go with it) that `pick` chooses.
template <class Pick>
int KillTopLevel(TweenEngine::Impl& impl, bool complete, Pick pick) {
    // Holds killed slots back from reuse until the loop ends. Entries are copied out of active
    // because callbacks may append to it and move its storage; what they append lies past n and is
    // left alone.
    BusyScope scope(impl);
    int killed = 0;
    const size_t n = impl.active.size();
    for (size_t k = 0; k < n; ++k) {
        const TweenEngine::Impl::Entry e = impl.active[k];
        TweenSlot* s = impl.Resolve(e.index, e.generation);
        if (!s || s->parent != kNone || !pick(*s)) continue;
        impl.Kill(e.index, complete);
        ++killed;
    }
    return killed;
}
}  // namespace

int TweenEngine::KillAll(bool complete) {
    return KillTopLevel(*_impl, complete, [](const TweenSlot&) { return true; });
}

int TweenEngine::KillTweensOf(const void* target, bool complete) {
    // Tweens without a target store null, so a null argument would match them all.
    if (!target) return 0;
    return KillTopLevel(*_impl, complete, [target](const TweenSlot& s) { return s.target == target; });
}

// A sequence answers for its own target here, not for those of its parts. A paused or finished
// tween still counts while it is alive, unless onlyPlaying is set.
bool TweenEngine::IsTweening(const void* target, bool onlyPlaying) const {
    if (!target) return false;
    Impl& impl = *_impl;
    for (const Impl::Entry& e : impl.active) {
        const TweenSlot* s = impl.Resolve(e.index, e.generation);
        if (!s || s->parent != kNone || s->target != target) continue;
        if (!onlyPlaying || (s->playing && !s->complete)) return true;
    }
    return false;
}

// ---- Pools --------------------------------------------------------------------------------------

void TweenEngine::Impl::Reserve(int tweens, int sequences) {
    // Capacities can only go up. Tweens and sequences share one slot pool: the defaults 512 and
    // 128 make 640 slots, and 640 + 128 = 768 callback nodes. The index lists get their full room
    // here too, so returning a slot later needs no allocation.
    tweens = std::max(tweens, tweenCapacity);
    sequences = std::max(sequences, sequenceCapacity);
    const size_t wantSlots = static_cast<size_t>(tweens) + static_cast<size_t>(sequences);
    slots.Reserve(wantSlots);
    extras.Reserve(wantSlots);
    freeSlots.reserve(wantSlots);
    active.reserve(wantSlots);
    pendingRecycle.reserve(wantSlots);
    while (slots.Size() < wantSlots) {
        const size_t i = slots.Grow();
        extras.Grow();
        freeSlots.push_back(static_cast<uint32_t>(i));
    }
    // Pop order: lowest index first, so a small game touches a compact block of slots.
    std::sort(freeSlots.begin(), freeSlots.end(), std::greater<>());

    timelines.Reserve(sequences);
    freeTimelines.reserve(sequences);
    while (timelines.Size() < static_cast<size_t>(sequences)) {
        const size_t i = timelines.Grow();
        timelines[i].items.reserve(8);
        freeTimelines.push_back(static_cast<uint32_t>(i));
    }
    std::sort(freeTimelines.begin(), freeTimelines.end(), std::greater<>());

    // Most tweens carry a callback or two; sequence callbacks take nodes too.
    const size_t wantNodes = wantSlots + static_cast<size_t>(sequences);
    nodes.Reserve(wantNodes);
    freeNodes.reserve(wantNodes);
    while (nodes.Size() < wantNodes) freeNodes.push_back(static_cast<int32_t>(nodes.Grow()));
    std::sort(freeNodes.begin(), freeNodes.end(), std::greater<>());

    tweenCapacity = tweens;
    sequenceCapacity = sequences;
}

uint32_t TweenEngine::Impl::NewSlot(TweenKind kind) {
    const bool sequence = kind == TweenKind::Sequence;
    if (freeSlots.empty() || (sequence && freeTimelines.empty())) {
        const int moreTweens = freeSlots.empty() ? std::max(64, tweenCapacity / 2) : 0;
        const int moreSequences = sequence && freeTimelines.empty() ? std::max(16, sequenceCapacity / 2) : 0;
        log::Warn(
            "tween pool full ({} tweens, {} sequences alive); growing it. Raise "
            "TweenEngine::SetCapacity to keep allocations out of the frame.",
            aliveCount - aliveSequences, aliveSequences);
        Reserve(tweenCapacity + moreTweens, sequenceCapacity + moreSequences);
    }
    const uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    TweenSlot& s = slots[index];
    // The generation outlives the reset: a slot that began again at 1 could match old handles and
    // stale entries in active.
    const uint32_t generation = s.generation;
    s = TweenSlot{};
    s.generation = generation;
    s.kind = kind;
    s.alive = true;
    s.playing = true;
    if (sequence) {
        s.ease = Ease::Linear;
        s.sequence = static_cast<int32_t>(freeTimelines.back());
        freeTimelines.pop_back();
        ++aliveSequences;
    }
    active.push_back({index, generation});
    ++aliveCount;
    return index;
}

// Slot and timeline join their free lists after what they held is dropped, so a destructor that
// creates a tween here can't be handed one that is half cleared. The generation stays as KillNow
// left it.
void TweenEngine::Impl::Recycle(uint32_t index) {
    TweenSlot& s = slots[index];
    FreeList(s.onComplete);
    FreeList(s.onKill);
    FreeList(s.onUpdate);
    s.life.reset();
    s.transform = nullptr;
    s.target = nullptr;
    detail::TweenExtras& x = extras[index];
    x.curve.keys.clear();
    x.getFloat = nullptr;
    x.setFloat = nullptr;
    x.followPoint = nullptr;
    x.followTarget.Reset();
    if (s.sequence != kNone) {
        detail::SequenceTimeline& tl = timelines[s.sequence];
        for (const detail::SequenceItem& item : tl.items) {
            if (item.callback == kNone) continue;
            nodes[item.callback].fn = nullptr;
            freeNodes.push_back(item.callback);
        }
        tl.items.clear();
        tl.lastInsert = 0;
        freeTimelines.push_back(static_cast<uint32_t>(s.sequence));
        s.sequence = kNone;
        --aliveSequences;
    }
    freeSlots.push_back(index);
}

void TweenEngine::Impl::FlushRecycled() {
    // Dropping callbacks runs the destructors of what they captured, which may call back in here.
    ++busy;
    // The raised busy count keeps a BusyScope that ends inside a destructor from flushing again;
    // slots killed there land in pendingRecycle, and this loop takes them too.
    while (!pendingRecycle.empty()) {
        const uint32_t index = pendingRecycle.back();
        pendingRecycle.pop_back();
        Recycle(index);
    }
    --busy;
}

int32_t TweenEngine::Impl::NewNode(TweenCallback fn) {
    if (freeNodes.empty()) {
        const size_t more = std::max<size_t>(256, nodes.Size() / 2);
        nodes.Reserve(nodes.Size() + more);
        freeNodes.reserve(nodes.Size() + more);
        for (size_t k = 0; k < more; ++k) freeNodes.push_back(static_cast<int32_t>(nodes.Grow()));
        std::reverse(freeNodes.begin(), freeNodes.end());
    }
    const int32_t n = freeNodes.back();
    freeNodes.pop_back();
    nodes[n].fn = std::move(fn);
    nodes[n].next = kNone;
    return n;
}

void TweenEngine::Impl::AddCallback(detail::CallbackList& list, TweenCallback fn) {
    if (!fn) return;
    const int32_t n = NewNode(std::move(fn));
    if (list.tail != kNone) {
        nodes[list.tail].next = n;
    } else {
        list.head = n;
    }
    list.tail = n;
}

void TweenEngine::Impl::FreeList(detail::CallbackList& list) {
    for (int32_t n = list.head; n != kNone;) {
        const int32_t next = nodes[n].next;
        nodes[n].fn = nullptr;
        freeNodes.push_back(n);
        n = next;
    }
    list = {};
}

TweenSlot* TweenEngine::Impl::Resolve(uint32_t index, uint32_t generation) {
    if (index >= slots.Size()) return nullptr;
    TweenSlot& s = slots[index];
    return s.alive && s.generation == generation ? &s : nullptr;
}

// ---- Time ---------------------------------------------------------------------------------------

void TweenEngine::Impl::Update(float deltaTime, float unscaledDeltaTime) {
    BusyScope scope(*this);
    // Tweens made by callbacks during this step are appended and wait for the next step.
    const size_t n = active.size();
    for (size_t k = 0; k < n; ++k) {
        const Entry e = active[k];
        TweenSlot& s = slots[e.index];
        if (s.generation != e.generation || !s.alive || s.parent != kNone) continue;
        if (!s.playing || s.complete) continue;
        const double step = s.independent ? unscaledDeltaTime : deltaTime;
        if (!Goto(e.index, s.time + step, true)) continue;
        // OnComplete may have restarted the tween, or killed it.
        if (s.complete && s.alive && s.generation == e.generation) {
            if (s.autoKill) {
                KillNow(e.index, true);
            } else {
                s.playing = false;
            }
        }
    }
    if (staleEntries > 0) {
        // Waits until the loop is over, since erasing earlier would shift the positions it walks.
        // Killed tweens, reused slots and tweens taken into a sequence all fail this test.
        std::erase_if(active, [this](const Entry& e) {
            const TweenSlot& s = slots[e.index];
            return s.generation != e.generation || !s.alive || s.parent != kNone;
        });
        staleEntries = 0;
    }
}

bool TweenEngine::Impl::Goto(uint32_t index, double time, bool callbacks) {
    TweenSlot& s = slots[index];
    const uint32_t generation = s.generation;
    if (s.life && !s.life->alive) {
        // The animated object is gone, and with it most likely whoever the callbacks belong to.
        if (s.parent == kNone) {
            KillNow(index, false);
            return false;
        }
        return true;  // inside a sequence: the rest of the sequence plays on
    }
    time = std::clamp(time, 0.0, FullDuration(s));
    s.time = time;
    // Lets an ApplyParts further up the stack see that a callback moved its sequence, and stop
    // instead of overwriting the newer position.
    ++s.gotoSerial;
    // Start values are read at the first position at or past the delay, so the tween begins from
    // whatever has changed while it waited.
    if (!s.started) {
        if (time < s.delay) {
            // A follow move keeps its target in sight while it waits: should the target go before
            // the move starts, the move still ends where the target was last.
            if (s.kind == TweenKind::Follow) Aim(index);
            return true;
        }
        s.started = true;
        Startup(index);
    }

    const double played = std::max(0.0, time - s.delay);
    int loop;
    double fraction;
    bool done;
    // Without a duration there is nothing to divide by: the tween jumps to the end of its last
    // loop and is done at once, or, if endless, stays there without completing.
    if (s.duration <= 0) {
        loop = s.loops < 0 ? 0 : s.loops - 1;
        fraction = 1;
        done = s.loops >= 0;
    } else if (s.loops >= 0 && played >= s.duration * s.loops - kEndTolerance) {
        loop = s.loops - 1;
        fraction = 1;
        done = true;
    } else {
        // With duration 0.5 and played 0.7, whole is 1 and the fraction is 0.2 / 0.5 = 0.4. Yoyo
        // runs odd loops in reverse, so there f becomes 0.6.
        const double whole = std::floor(played / s.duration);
        loop = static_cast<int>(whole);
        fraction = std::clamp((played - whole * s.duration) / s.duration, 0.0, 1.0);
        done = false;
    }
    const bool backwards = s.loopType == LoopType::Yoyo && (loop & 1);
    const float f = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    const bool wasComplete = s.complete;
    s.complete = done;

    if (s.kind == TweenKind::Sequence) {
        const double seqTime = static_cast<double>(EasedProgress(index, f)) * s.duration;
        if (!GotoSequence(index, loop, seqTime, callbacks)) return false;
    } else {
        Apply(index, EasedProgress(index, f));
    }

    if (callbacks) {
        if (s.onUpdate.head != kNone && !Fire(index, generation, s.onUpdate)) return false;
        if (done && !wasComplete && s.onComplete.head != kNone && !Fire(index, generation, s.onComplete))
            return false;
    }
    return s.generation == generation;
}

bool TweenEngine::Impl::GotoSequence(uint32_t index, int loop, double seqTime, bool callbacks) {
    TweenSlot& s = slots[index];
    // With Restart, duration 2 and a step from 1.8 to 2.2, the parts go to 2 with callbacks, back
    // to 0 without, and the last call takes them to 0.2 in loop 1. Yoyo needs no rewind, as the
    // next loop sets out from where this one ended. Loops that a long step jumps over entirely are
    // not played.
    if (loop > s.lastLoop) {
        // Finish the loop that was left, then enter the new one where it begins.
        const bool leftBackwards = s.loopType == LoopType::Yoyo && (s.lastLoop & 1);
        if (!ApplyParts(index, leftBackwards ? 0.0 : s.duration, callbacks)) return false;
        if (s.loopType == LoopType::Restart) {
            if (!ApplyParts(index, 0.0, false)) return false;
            s.lastSeqTime = -1;  // callbacks at the very start run again
        }
    }
    s.lastLoop = loop;
    return ApplyParts(index, seqTime, callbacks);
}

bool TweenEngine::Impl::ApplyParts(uint32_t index, double t, bool callbacks) {
    TweenSlot& s = slots[index];
    const uint32_t generation = s.generation;
    const uint32_t serial = s.gotoSerial;
    const std::vector<detail::SequenceItem>& items = timelines[s.sequence].items;
    const double prev = s.lastSeqTime;
    const bool forward = t >= prev;
    // Stored before any part moves, so a callback that moves this sequence continues from here;
    // the changed gotoSerial then ends this outer pass.
    s.lastSeqTime = t;
    // Forwards in order, backwards in reverse, so that of two parts animating the same value the
    // one that comes later in time has the last word going forwards, and the earlier one going back.
    const size_t n = items.size();
    for (size_t k = 0; k < n; ++k) {
        const detail::SequenceItem& item = items[forward ? k : n - 1 - k];
        if (item.tween == kNone) {
            // The half-open range keeps a callback from firing twice in one pass: for one at 1.0,
            // a step from 0.9 to 1.0 fires it and the next, from 1.0 to 1.1, does not. Going
            // backwards fires none.
            if (callbacks && forward && prev < item.start && item.start <= t) {
                if (!FireNode(index, generation, item.callback) || s.gotoSerial != serial) return false;
            }
            continue;
        }
        const TweenSlot& part = slots[item.tween];
        if (!part.started && t < item.start) {
            // Not reached yet: its start values are unread. A follow move still watches its target.
            if (part.kind == TweenKind::Follow) Aim(static_cast<uint32_t>(item.tween));
            continue;
        }
        const double end = item.start + item.length;
        // For a part at 0.5 with length 1, t = 0.7 gives 0.2, t = 2 gives 1, and t = 0.3 on the
        // way back gives 0. At the end the stored length is used as it is, because t - item.start
        // could be off by rounding.
        const double local = t >= end ? item.length : std::max(0.0, t - item.start);
        // Skipping a part that is already in place spares finished parts the work and their
        // onUpdate. A fresh part also has time 0, so without the started test one entered exactly
        // at its start would be missed.
        if (part.started && part.time == local) continue;
        Goto(static_cast<uint32_t>(item.tween), local, callbacks);
        if (s.generation != generation || s.gotoSerial != serial) return false;
    }
    return true;
}

bool TweenEngine::Impl::Fire(uint32_t index, uint32_t generation, const detail::CallbackList& list) {
    BusyScope scope(*this);
    // Callbacks added while these run wait for the next time.
    const int32_t last = list.tail;
    for (int32_t n = list.head; n != kNone;) {
        nodes[n].fn();
        // A kill bumps the generation, so a callback that kills its own tween ends the list.
        // KillNow passes the bumped value, which lets the onKill list run on. The nodes stay valid
        // meanwhile because the scope delays recycling.
        if (slots[index].generation != generation) return false;
        if (n == last) break;
        n = nodes[n].next;
    }
    return true;
}

bool TweenEngine::Impl::FireNode(uint32_t index, uint32_t generation, int32_t node) {
    BusyScope scope(*this);
    if (nodes[node].fn) nodes[node].fn();
    return slots[index].generation == generation;
}

// ---- Control ------------------------------------------------------------------------------------

void TweenEngine::Impl::KillNow(uint32_t index, bool callbacks) {
    BusyScope scope(*this);
    TweenSlot& s = slots[index];
    if (!s.alive) return;
    // The tween is marked dead before onKill runs, so its handles no longer resolve and a second
    // kill returns at the alive test. The slot is queued but keeps its contents while the scope is
    // open, which the callbacks and the timeline loop below rely on.
    s.alive = false;
    s.playing = false;
    ++s.generation;
    --aliveCount;
    if (s.parent == kNone) ++staleEntries;
    pendingRecycle.push_back(index);
    if (callbacks && s.onKill.head != kNone) Fire(index, s.generation, s.onKill);
    if (s.kind == TweenKind::Sequence) {
        for (const detail::SequenceItem& item : timelines[s.sequence].items)
            if (item.tween != kNone) KillNow(static_cast<uint32_t>(item.tween), callbacks);
    }
}

void TweenEngine::Impl::Kill(uint32_t index, bool complete) {
    BusyScope scope(*this);
    // A tween already complete is not completed again. If CompleteNow fails, the tween died on the
    // way or a callback moved the sequence, and it is left as it then stands.
    if (complete && !slots[index].complete && !CompleteNow(index)) return;
    KillNow(index, true);
}

bool TweenEngine::Impl::CompleteNow(uint32_t index) {
    BusyScope scope(*this);
    TweenSlot& s = slots[index];
    const uint32_t generation = s.generation;
    if (s.loops < 0) {
        // Endless: the loop under way becomes the last one.
        const double played = std::max(0.0, s.time - s.delay);
        // Goto needs a finite end to go to. With duration 2 and 5 seconds played, floor(2.5) + 1 =
        // 3 loops, so the tween ends at 6 seconds plus its delay.
        s.loops = s.duration > 0 ? static_cast<int>(std::floor(played / s.duration)) + 1 : 1;
    }
    if (!Goto(index, FullDuration(s), true)) return false;
    s.playing = false;
    return s.generation == generation;
}

void TweenEngine::Impl::GotoStart(uint32_t index, bool includeDelay) {
    BusyScope scope(*this);
    TweenSlot& s = slots[index];
    const uint32_t generation = s.generation;
    const double t = includeDelay ? 0.0 : s.delay;
    // A tween still waiting in its delay has shown nothing yet, so going back to 0 just resets its
    // clock. With t at the delay, Goto runs even for an unstarted tween and reads its start values
    // now.
    if (s.started || t >= s.delay) {
        if (!Goto(index, t, false)) return;
    } else {
        s.time = t;
    }
    if (s.generation != generation) return;
    // A tween of no duration is at its end as soon as it is at its start; it completes at the next step.
    s.complete = false;
    // Replay counts loops from the first again, and -1 lies before a sequence callback placed at
    // 0, so that one passes the range test in ApplyParts once more.
    s.lastLoop = 0;
    s.lastSeqTime = -1;
}

}  // namespace platform
