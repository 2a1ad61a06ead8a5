#pragma once
// Routines: timed behaviour written as straight-line C++20 coroutines.
//
//   platform::Routine Blink() {
//       for (;;) { Toggle(); co_await platform::WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());   // on a component; it owns the routine
//
// A routine runs synchronously up to its first wait, so work before the first wait happens in the frame
// it was started. It ends when it returns, when it is stopped, or when its owner's scene object is
// deactivated or destroyed. Waits that depend on frame time are checked once per frame by the engine
// (after the Update hooks and the tweens); a wait never resumes in the frame it began.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Component;
class RoutineScheduler;
struct RoutineRun;

enum class WaitKind : uint8_t {
    None,         // running, or ready to run
    NextFrame,    // resume in the next frame's routine step
    GameSeconds,  // until game time reaches `until`
    RealSeconds,  // until real time reaches `until`
    Condition,    // until check(ctx) holds
    FixedStep,    // after the next physics step
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineRun* run = nullptr;                 // the top-level run this frame belongs to
        std::coroutine_handle<> continuation;      // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Routines are started every few seconds all game long (a payment, a table's work); their
        // frames are kept for reuse once they end instead of going back to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_h); }

    // Awaiting a routine runs it nested, to its end, inside the awaiting one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        // A nested routine that failed fails the one awaiting it too, up to the top, which logs it.
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    NestedAwaiter operator co_await() & noexcept { return {_h}; }
    NestedAwaiter operator co_await() && noexcept { return {_h}; }

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle Release() { return std::exchange(_h, {}); }
    friend class RoutineScheduler;
    Handle _h;
};

// Identifies a started routine; reads as not running once it ended, however it ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();  // same as the owner's StopRoutine
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, uint32_t slot, uint32_t generation)
        : _scheduler(s), _slot(slot), _generation(generation) {}
    RoutineScheduler* _scheduler = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

namespace detail {
// Puts the run of the suspending routine into the given wait.
void BeginWait(Routine::Handle h, WaitKind kind, double until, bool (*check)(const void*), const void* ctx);
}

// ---- Awaitables ------------------------------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::NextFrame, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled). A wait of 0 or less resumes in the next frame. The object may be
// kept and awaited again: each await measures from the moment it begins.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time, independent of the time scale.
struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::FixedStep, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Until the predicate holds: checked at the wait (no suspension when it already holds), then once a frame.
template <class F>
struct WaitUntil {
    F predicate;
    explicit WaitUntil(F f) : predicate(std::move(f)) {}
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h, WaitKind::Condition, 0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) {
        auto* me = const_cast<WaitUntil*>(static_cast<const WaitUntil*>(self));
        return static_cast<bool>(me->predicate());
    }
};

// While the predicate holds.
template <class F>
struct WaitWhile {
    F predicate;
    explicit WaitWhile(F f) : predicate(std::move(f)) {}
    bool await_ready() { return !static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h, WaitKind::Condition, 0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) {
        auto* me = const_cast<WaitWhile*>(static_cast<const WaitWhile*>(self));
        return !static_cast<bool>(me->predicate());
    }
};

// Until another, separately started routine has ended.
struct WaitRoutine {
    RoutineHandle other;
    bool await_ready() const { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h, WaitKind::Condition, 0, &Check, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) { return !static_cast<const WaitRoutine*>(self)->other.IsRunning(); }
};

}  // namespace platform
