#pragma once
// Inside the tween engine: the pools and the record of one tween. Only the tween sources include this.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

namespace platform::detail {

// A growable array whose elements never move, so a slot stays valid while callbacks create tweens.
template <class T, size_t ChunkSize = 64>
class StablePool {
public:
    T& operator[](size_t i) { return _chunks[i / ChunkSize][i % ChunkSize]; }
    const T& operator[](size_t i) const { return _chunks[i / ChunkSize][i % ChunkSize]; }
    size_t Size() const { return _size; }
    void Reserve(size_t n) {
        while (_chunks.size() * ChunkSize < n) _chunks.push_back(std::make_unique<T[]>(ChunkSize));
    }
    // Index of a new element at the end.
    size_t Grow() {
        Reserve(_size + 1);
        return _size++;
    }
    size_t Reserved() const { return _chunks.size() * ChunkSize; }

private:
    std::vector<std::unique_ptr<T[]>> _chunks;
    size_t _size = 0;
};

enum class TweenKind : uint8_t {
    Sequence,
    Move,
    LocalMove,
    Jump,
    LocalJump,
    Rotate,
    LocalRotate,
    LocalRotateAxis,
    LookAt,
    Scale,
    PunchScale,
    PunchPosition,
    Float,
    Follow,
};

constexpr int32_t kNone = -1;

// Callbacks live in one engine-wide pool of list nodes: adding one during a callback never moves
// the one that is running, and recycled nodes keep steady state free of allocations.
struct CallbackNode {
    TweenCallback fn;
    int32_t next = kNone;
};
struct CallbackList {
    int32_t head = kNone;
    int32_t tail = kNone;
};

// What a tween step touches, kept together; the rarely used parts are in TweenExtras.
struct TweenSlot {
    uint32_t generation = 1;  // bumped at each kill, so old handles stop matching
    TweenKind kind = TweenKind::Move;
    bool alive = false;
    bool playing = false;
    bool started = false;  // start values read
    bool complete = false;
    bool autoKill = true;
    bool independent = false;
    bool useCurve = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    AxisConstraint constraint = AxisConstraint::None;
    int32_t loops = 1;
    int32_t parent = kNone;    // the sequence holding this tween
    int32_t sequence = kNone;  // a sequence's timeline
    int32_t lastLoop = 0;      // sequences: the loop its parts were last brought to
    int32_t count = 1;         // jumps, vibrato
    uint32_t gotoSerial = 0;   // detects a sequence moved again from inside its own callbacks
    double delay = 0;          // seconds; double so a sequence lands its parts exactly on its end
    double duration = 0;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    double time = 0;          // position on the timeline, delay included
    double lastSeqTime = -1;  // sequences: where its parts were last brought to; -1 before the start
    const void* target = nullptr;
    Transform* transform = nullptr;
    std::shared_ptr<LifeToken> life;  // of the object whose death ends the tween
    Vec3 from{0.f}, to{0.f}, extra{0.f};
    Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
    float f0 = 0, f1 = 0, f2 = 0;
    CallbackList onComplete, onKill, onUpdate;
};

struct TweenExtras {
    AnimationCurve curve;
    InlineFunction<float()> getFloat;
    InlineFunction<void(float)> setFloat;
    InlineFunction<Vec3()> followPoint;
    Ref<Transform> followTarget;
};

struct SequenceItem {
    double start = 0;
    double length = 0;
    int32_t tween = kNone;     // or a callback:
    int32_t callback = kNone;  // node in the callback pool
};

struct SequenceTimeline {
    std::vector<SequenceItem> items;
    double lastInsert = 0;  // where Join puts the next tween
};

}  // namespace platform::detail

namespace platform {

struct TweenEngine::Impl {
    detail::StablePool<detail::TweenSlot> slots;
    detail::StablePool<detail::TweenExtras> extras;
    detail::StablePool<detail::CallbackNode, 256> nodes;
    detail::StablePool<detail::SequenceTimeline> timelines;
    std::vector<uint32_t> freeSlots, freeTimelines;
    std::vector<int32_t> freeNodes;
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };
    std::vector<Entry> active;  // top-level tweens in creation order; stale entries dropped each step
    size_t staleEntries = 0;
    std::vector<uint32_t> pendingRecycle;
    int busy = 0;  // > 0 while stepping or in callbacks: slots are recycled only when it drops to 0
    int tweenCapacity = 0, sequenceCapacity = 0;
    int aliveCount = 0;
    int aliveSequences = 0;
    uint32_t serial = 0;

    // ---- Pools ----
    void Reserve(int tweens, int sequences);
    uint32_t NewSlot(detail::TweenKind kind);
    void Recycle(uint32_t index);
    void FlushRecycled();
    int32_t NewNode(TweenCallback fn);
    void AddCallback(detail::CallbackList& list, TweenCallback fn);
    void FreeList(detail::CallbackList& list);

    // ---- Time ----
    void Update(float deltaTime, float unscaledDeltaTime);
    // Moves a tween to a timeline position and shows it; false if it died on the way.
    bool Goto(uint32_t index, double time, bool callbacks);
    bool GotoSequence(uint32_t index, int loop, double seqTime, bool callbacks);
    bool ApplyParts(uint32_t index, double seqTime, bool callbacks);
    void Startup(uint32_t index);
    void Apply(uint32_t index, float k);
    // A follow move's goal read again from its target, while the target is there to read.
    void Aim(uint32_t index);
    float EasedProgress(uint32_t index, float fraction);
    bool Fire(uint32_t index, uint32_t generation, const detail::CallbackList& list);
    bool FireNode(uint32_t index, uint32_t generation, int32_t node);

    // ---- Control ----
    void KillNow(uint32_t index, bool callbacks);
    void Kill(uint32_t index, bool complete);
    bool CompleteNow(uint32_t index);
    void GotoStart(uint32_t index, bool includeDelay);

    detail::TweenSlot* Resolve(uint32_t index, uint32_t generation);
};

namespace detail {

// Scoped "inside the tween engine": recycling waits until the outermost scope ends.
struct BusyScope {
    TweenEngine::Impl& impl;
    explicit BusyScope(TweenEngine::Impl& i) : impl(i) { ++impl.busy; }
    ~BusyScope() {
        if (--impl.busy == 0) impl.FlushRecycled();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

struct TweenAccess {
    static TweenEngine::Impl& Of(TweenEngine& e) { return *e._impl; }
    // The engine and slot a handle names, or nulls when the handle is stale.
    static TweenEngine::Impl* Engine(const Tween& t);
    static TweenSlot* Slot(const Tween& t);
    static uint32_t Index(const Tween& t) { return t._index; }
    static uint32_t Generation(const Tween& t) { return t._generation; }
    static Tween Make(const TweenEngine::Impl& impl, uint32_t index);
    static Sequence MakeSequence(const TweenEngine::Impl& impl, uint32_t index);
};

}  // namespace detail
}  // namespace platform
