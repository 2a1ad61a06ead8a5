// Tween and Sequence handles: each call finds the pooled tween the handle names, or does nothing.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenInternal.h"

namespace platform {

using detail::BusyScope;
using detail::kNone;
using detail::TweenAccess;
using detail::TweenKind;
using detail::TweenSlot;

// ---- Access -------------------------------------------------------------------------------------

TweenEngine::Impl* detail::TweenAccess::Engine(const Tween& t) {
    // Serial 0 is what a default-made handle carries, so it fails before any lookup. The serial
    // comparison then rejects a handle that came from a different engine, whose index would
    // otherwise be looked up in the wrong pools.
    if (t._engine == 0) return nullptr;
    TweenEngine* e = TweenEngine::TryGet();
    return e && e->Serial() == t._engine ? e->_impl.get() : nullptr;
}

TweenSlot* detail::TweenAccess::Slot(const Tween& t) {
    TweenEngine::Impl* impl = Engine(t);
    return impl ? impl->Resolve(t._index, t._generation) : nullptr;
}

// The handle takes the generation the slot has at this moment, so make it while the slot still
// holds the tween you mean. Made after the slot was recycled, it would name the newer tween.
Tween detail::TweenAccess::Make(const TweenEngine::Impl& impl, uint32_t index) {
    Tween t;
    t._index = index;
    t._generation = impl.slots[index].generation;
    t._engine = impl.serial;
    return t;
}

Sequence detail::TweenAccess::MakeSequence(const TweenEngine::Impl& impl, uint32_t index) {
    Sequence s;
    s._index = index;
    s._generation = impl.slots[index].generation;
    s._engine = impl.serial;
    return s;
}

namespace {

// Keeps the engine next to the slot because many calls need both: the slot for its flags, the
// engine for the extras, timelines and callbacks stored outside it. The engine can be found while
// the slot is not, so test the whole value, not impl.
struct Found {
    TweenEngine::Impl* impl = nullptr;
    TweenSlot* slot = nullptr;
    uint32_t index = 0;
    explicit operator bool() const { return slot != nullptr; }
};

Found Find(const Tween& t) {
    Found f;
    f.impl = TweenAccess::Engine(t);
    if (f.impl) {
        f.index = TweenAccess::Index(t);
        f.slot = f.impl->Resolve(f.index, TweenAccess::Generation(t));
    }
    return f;
}

// A part of a sequence moves with the sequence; controlling it alone would tear the timeline.
bool TopLevel(const Found& f, const char* call) {
    // Reads through the slot without a test, so callers check f first and rely on the short
    // circuit of ||.
    if (f.slot->parent == kNone) return true;
    log::Warn("tween: {} ignored on a tween inside a sequence; control the sequence instead", call);
    return false;
}
}  // namespace

// ---- State --------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return TweenAccess::Slot(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const Found f = Find(*this);
    if (!f) return false;
    // A part's own flags are not consulted. The walk climbs through nested sequences to the
    // outermost one and answers with its flags, so a part reads as playing for as long as that
    // sequence plays, even outside its own stretch of the timeline.
    const TweenSlot* s = f.slot;
    while (s->parent != kNone) s = &f.impl->slots[s->parent];
    return s->playing && !s->complete;
}

bool Tween::IsComplete() const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    return s && s->complete;
}

const void* Tween::Target() const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    return s ? s->target : nullptr;
}

float Tween::Duration(bool includeLoops) const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    if (!s) return 0;
    if (!includeLoops) return static_cast<float>(s->duration);
    // Has to come before the multiplication, since endless is stored as -1 and would give a
    // negative length. With a duration of 0.5 and 3 loops the result is 1.5, or 0.5 without loops.
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(s->duration * s->loops);
}

namespace {
// The slot's time runs through the delay as well, so the delay is taken off and the wait itself
// reads as 0. With a delay of 1, time 0.4 gives 0 and time 1.5 gives 0.5.
double Played(const TweenSlot& s) {
    return std::max(0.0, s.time - s.delay);
}
}  // namespace

float Tween::Elapsed(bool includeLoops) const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    if (!s) return 0;
    const double played = Played(*s);
    if (includeLoops || s->duration <= 0) return static_cast<float>(played);
    // At an exact multiple of the duration the remainder below is 0, so a finished tween reports a
    // full loop here instead. While running, a duration of 2 with 5 seconds played gives 5 - 2 * 2
    // = 1.
    if (s->complete) return static_cast<float>(s->duration);
    return static_cast<float>(played - std::floor(played / s->duration) * s->duration);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    if (!s) return 0;
    // A tween without length has no fraction to report, and dividing by it must be avoided: it is
    // 0 until complete, then 1.
    if (s->duration <= 0) return s->complete ? 1.0f : 0.0f;
    if (s->complete) return 1.0f;
    const double played = Played(*s);
    // Endless loops have no total, so they fall through to the share of the current loop. With
    // duration 2, 3 loops and 5 seconds played, this gives 5 / 6, while the current loop is at
    // 0.5.
    if (includeLoops && s->loops >= 0)
        return static_cast<float>(std::min(1.0, played / (s->duration * s->loops)));
    return static_cast<float>((played - std::floor(played / s->duration) * s->duration) / s->duration);
}

int Tween::CompletedLoops() const {
    const TweenSlot* s = TweenAccess::Slot(*this);
    if (!s) return 0;
    // The lower bound matters for an endless tween that was completed by hand: its loops field is
    // -1, and it counts as one loop.
    if (s->complete) return std::max(1, s->loops);
    if (s->duration <= 0) return 0;
    return static_cast<int>(std::floor(Played(*s) / s->duration));
}

// ---- Control ------------------------------------------------------------------------------------

void Tween::Kill(bool complete) {
    const Found f = Find(*this);
    if (!f || !TopLevel(f, "Kill")) return;
    f.impl->Kill(f.index, complete);
}

void Tween::Pause() {
    const Found f = Find(*this);
    if (!f || !TopLevel(f, "Pause")) return;
    // Only the flag changes. The time reached stays in the slot, so Play carries on from there.
    f.slot->playing = false;
}

void Tween::Play() {
    const Found f = Find(*this);
    if (!f || !TopLevel(f, "Play")) return;
    if (!f.slot->complete) f.slot->playing = true;
}

void Tween::Restart(bool includeDelay) {
    const Found f = Find(*this);
    if (!f || !TopLevel(f, "Restart")) return;
    // Set without Play's test for completion, because a kept tween that has finished can be
    // restarted too.
    f.slot->playing = true;
    f.impl->GotoStart(f.index, includeDelay);
}

void Tween::Rewind(bool includeDelay) {
    const Found f = Find(*this);
    if (!f || !TopLevel(f, "Rewind")) return;
    f.slot->playing = false;
    f.impl->GotoStart(f.index, includeDelay);
}

void Tween::Complete() {
    const Found f = Find(*this);
    // A kept tween that is already complete is left alone, so its completion is not run a second
    // time.
    if (!f || !TopLevel(f, "Complete") || f.slot->complete) return;
    // The scope lasts until the function returns, so it covers both the completion and the
    // disposal after it.
    BusyScope scope(*f.impl);
    if (!f.impl->CompleteNow(f.index)) return;
    if (f.slot->autoKill) f.impl->KillNow(f.index, true);
}

// ---- Setup --------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    const Found f = Find(*this);
    if (!f) return *this;
    f.slot->ease = ease;
    f.slot->overshoot = overshootOrAmplitude;
    f.slot->period = period;
    // EasedProgress looks at this flag first, so a curve set earlier would still win if it stayed
    // true.
    f.slot->useCurve = false;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    const Found f = Find(*this);
    if (!f) return *this;
    // The curve is copied into the extras entry that shares the slot's index, so the caller's
    // curve may change or go away afterwards.
    AnimationCurve& mine = f.impl->extras[f.index].curve;
    mine.keys.assign(curve.keys.begin(), curve.keys.end());  // reuses the slot's key storage
    mine.preWrap = curve.preWrap;
    mine.postWrap = curve.postWrap;
    f.slot->useCurve = true;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    const Found f = Find(*this);
    if (!f) return *this;
    // AddPart works the delay into the part's length on the timeline, so changing it later would
    // leave the recorded length wrong.
    if (f.slot->parent != kNone || f.slot->started || f.slot->time > 0) {
        log::Warn("tween: SetDelay ignored on a tween that has started or is inside a sequence");
        return *this;
    }
    // Negative values become 0, and so does NaN, because the comparison fails for it.
    f.slot->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    const Found f = Find(*this);
    if (!f) return *this;
    if (f.slot->parent != kNone) {
        log::Warn("tween: SetLoops ignored on a tween inside a sequence");
        return *this;
    }
    // Any negative count is stored as -1 and 0 becomes 1, so after this call loops is either -1 or
    // at least 1. The length calculations depend on that.
    f.slot->loops = loops < 0 ? -1 : std::max(1, loops);
    f.slot->loopType = type;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    // There is no parent check here, so the flag can also be set on a tween inside a sequence.
    if (TweenSlot* s = TweenAccess::Slot(*this)) s->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (TweenSlot* s = TweenAccess::Slot(*this)) s->independent = independentOfTimeScale;
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    const Found f = Find(*this);
    if (f) f.impl->AddCallback(f.slot->onComplete, std::move(callback));
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    const Found f = Find(*this);
    if (f) f.impl->AddCallback(f.slot->onKill, std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    const Found f = Find(*this);
    if (f) f.impl->AddCallback(f.slot->onUpdate, std::move(callback));
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (TweenSlot* s = TweenAccess::Slot(*this)) s->target = target;
    return *this;
}

// Begin stores the scene object as the target, so the transform is translated to it here. Storing
// the transform's own address would make the tween impossible to find through the Transform
// overloads of KillTweensOf and IsTweening.
Tween& Tween::SetTarget(const Transform* target) {
    return SetTarget(static_cast<const void*>(target ? &target->GetSceneObject() : nullptr));
}

// ---- Sequences ----------------------------------------------------------------------------------

Sequence NewSequence() {
    TweenEngine::Impl& impl = TweenAccess::Of(TweenEngine::Get());
    return TweenAccess::MakeSequence(impl, impl.NewSlot(TweenKind::Sequence));
}

namespace {

// The sequence's timeline, if it may still change.
detail::SequenceTimeline* Editable(const Found& f, const char* call) {
    if (!f) return nullptr;
    if (f.slot->kind != TweenKind::Sequence) return nullptr;
    // A sequence inside another one is locked because the outer timeline has already recorded its
    // length.
    if (f.slot->started || f.slot->time > 0 || f.slot->parent != kNone) {
        log::Warn("tween: {} ignored on a sequence that has started or is inside another sequence", call);
        return nullptr;
    }
    // The timeline has an index of its own, held in the slot; it is not the slot's index.
    return &f.impl->timelines[f.slot->sequence];
}

enum class Place { Append, Join, Insert };

void AddPart(const Sequence& seq, Place place, float time, const Tween& tween, const char* call) {
    const Found f = Find(seq);
    detail::SequenceTimeline* tl = Editable(f, call);
    if (!tl) return;
    // Timeline items hold a bare slot index, so a part from another engine has to be refused: its
    // index would point at an unrelated slot here.
    TweenSlot* part = TweenAccess::Engine(tween) == f.impl ? TweenAccess::Slot(tween) : nullptr;
    if (!part) {
        log::Warn("tween: {} of an inactive tween ignored", call);
        return;
    }
    const uint32_t partIndex = TweenAccess::Index(tween);
    // This stops a sequence from holding itself. Two sequences cannot hold each other either: once
    // A is in B, A has a parent, and Editable refuses to add B to A.
    if (partIndex == f.index || part->parent != kNone || part->started || part->time > 0) {
        log::Warn("tween: {} ignored: a tween joins one sequence only, before it has started", call);
        return;
    }
    // An endless part would have a negative length and no end for the sequence to reach. The
    // change is made on the part itself.
    if (part->loops < 0) {
        log::Warn("tween: endless loops inside a sequence play once");
        part->loops = 1;
    }
    // The delay is waited once and the loops follow. A delay of 0.5 with 2 loops of 1 second is
    // 2.5 long; appended to a sequence of 2 seconds it starts at 2, and the sequence then ends at
    // 4.5.
    const double length = part->delay + part->duration * part->loops;
    double start = 0;
    switch (place) {
        case Place::Append:
            start = f.slot->duration;
            break;
        case Place::Join:
            start = tl->lastInsert;
            break;
        case Place::Insert:
            start = time > 0 ? time : 0;
            break;
    }
    // Insert updates this too, so a Join after an Insert starts at the inserted time.
    tl->lastInsert = start;
    // Items are stored in the order of the calls, which need not be the order of their start
    // times.
    tl->items.push_back({start, length, static_cast<int32_t>(partIndex), kNone});
    f.slot->duration = std::max(f.slot->duration, start + length);
    // From here on TopLevel turns away control calls on the part, and it cannot be added to a
    // second sequence.
    part->parent = static_cast<int32_t>(f.index);
    ++f.impl->staleEntries;  // it leaves the top-level list
}

void AddCallbackAt(const Sequence& seq, double time, bool atEnd, TweenCallback callback, const char* call) {
    const Found f = Find(seq);
    detail::SequenceTimeline* tl = Editable(f, call);
    if (!tl || !callback) return;
    // lastInsert is left as it is, so a Join after a callback still lines up with the tween or
    // interval before it. A callback at 3 in a sequence of 2 seconds lengthens it to 3.
    const double start = atEnd ? f.slot->duration : std::max(0.0, time);
    tl->items.push_back({start, 0, kNone, f.impl->NewNode(std::move(callback))});
    f.slot->duration = std::max(f.slot->duration, start);
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    AddPart(*this, Place::Append, 0, tween, "Append");
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    AddPart(*this, Place::Join, 0, tween, "Join");
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    AddPart(*this, Place::Insert, time, tween, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    const Found f = Find(*this);
    detail::SequenceTimeline* tl = Editable(f, "AppendInterval");
    if (!tl) return *this;
    // The interval is not stored as an item; it only moves the end. With 2 seconds so far and an
    // interval of 1, a following Join starts at 2 and a following Append at 3.
    tl->lastInsert = f.slot->duration;
    f.slot->duration += seconds > 0 ? seconds : 0;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    AddCallbackAt(*this, 0, true, std::move(callback), "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    AddCallbackAt(*this, time, false, std::move(callback), "InsertCallback");
    return *this;
}

// ---- All tweens of a target ---------------------------------------------------------------------

int KillTweensOf(const void* target, bool complete) {
    // Without an engine there are no tweens, so the count is 0.
    TweenEngine* e = TweenEngine::TryGet();
    return e ? e->KillTweensOf(target, complete) : 0;
}

int KillTweensOf(const Transform* target, bool complete) {
    return KillTweensOf(static_cast<const void*>(target ? &target->GetSceneObject() : nullptr), complete);
}

bool IsTweening(const void* target, bool onlyPlaying) {
    TweenEngine* e = TweenEngine::TryGet();
    return e && e->IsTweening(target, onlyPlaying);
}

bool IsTweening(const Transform* target, bool onlyPlaying) {
    return IsTweening(static_cast<const void*>(target ? &target->GetSceneObject() : nullptr), onlyPlaying);
}

}  // namespace platform
