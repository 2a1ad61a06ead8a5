#pragma once
// A callable that keeps what it holds inside itself, for callbacks made in the middle of a frame (a
// tween's completion, a flight's landing action). std::function puts anything bigger than two
// pointers on the heap, and a lambda holding a Ref or two is bigger than that; an InlineFunction has
// room for `Capacity` bytes of captures and never allocates. A capture that does not fit is a compile
// error rather than a silent allocation: capture less (a pointer, a Ref, a handle), or give that use
// more room.
//
// Move-only, so it can also hold move-only captures. An empty one (default-made, from nullptr, or from
// an empty std::function or null function pointer) tests false; calling it then is a programming error.
#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

// With the pointer to its operations, an InlineFunction of this room fills one 64-byte cache line.
inline constexpr std::size_t kInlineFunctionCapacity = 56;

template <class Signature, std::size_t Capacity = kInlineFunctionCapacity>
class InlineFunction;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class Sig>
struct IsStdFunction<std::function<Sig>> : std::true_type {};

// Callables that can be empty themselves: an empty one makes an empty InlineFunction.
template <class F>
inline constexpr bool kNullableCallable =
    std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value;
}  // namespace detail

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
    // What the converting constructor takes (its own type and nullptr have their own constructors).
    template <class D>
    static constexpr bool kCallable =
        !std::is_same_v<D, InlineFunction> && !std::is_same_v<D, std::nullptr_t> &&
        std::is_invocable_r_v<R, D&, Args...>;

public:
    // Whether a callable of type F can be held (the constructor refuses the others at compile time).
    template <class F>
    static constexpr bool Fits =
        sizeof(F) <= Capacity &&
        alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // Anything callable with these arguments, as std::function takes it. What does not fit is an error
    // here rather than a constructor that silently drops out of overload resolution.
    template <class F, class D = std::decay_t<F>, std::enable_if_t<kCallable<D>, int> = 0>
    InlineFunction(F&& f) {  // NOLINT(google-explicit-constructor): stands in for std::function
        static_assert(sizeof(D) <= Capacity,
                      "the callable's captures do not fit this InlineFunction: capture less (a pointer, a "
                      "Ref, a handle) or give it more room");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "the callable must move without throwing (the callback pools move it)");
        if constexpr (detail::kNullableCallable<D>) {
            if (!f) return;
        }
        ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
        _ops = &kOps<D>;
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    // Like std::function, calling through a const InlineFunction may still change the callable's state.
    R operator()(Args... args) const {
        assert(_ops && "empty InlineFunction called");
        return _ops->invoke(_storage, std::forward<Args>(args)...);
    }

    // Drops the callable. Its destructor may run code that reaches this InlineFunction again: by then
    // it already reads empty.
    void Reset() noexcept {
        if (const Ops* ops = std::exchange(_ops, nullptr)) ops->destroy(_storage);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*relocate)(void* from, void* to) noexcept;  // move-constructs at `to`, destroys `from`
        void (*destroy)(void* storage) noexcept;
    };

    template <class D>
    static constexpr Ops kOps = {
        [](void* storage, Args&&... args) -> R {
            return std::invoke(*static_cast<D*>(storage), std::forward<Args>(args)...);
        },
        [](void* from, void* to) noexcept {
            D* source = static_cast<D*>(from);
            ::new (to) D(std::move(*source));
            source->~D();
        },
        [](void* storage) noexcept { static_cast<D*>(storage)->~D(); },
    };

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->relocate(other._storage, _storage);
        _ops = std::exchange(other._ops, nullptr);
    }

    alignas(std::max_align_t) mutable std::byte _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace platform
