// InlineFunction: what it holds lives inside it, moves with it and is destroyed exactly once; empty
// inputs make empty functions.
#include "platform/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using platform::InlineFunction;
using platform::kInlineFunctionCapacity;

using Action = InlineFunction<void()>;

// Counts its live copies, so every path that drops a callable can be checked to drop it once.
struct Tracked {
    int* alive;
    explicit Tracked(int* a) : alive(a) { ++*alive; }
    Tracked(const Tracked& o) : alive(o.alive) { ++*alive; }
    Tracked(Tracked&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Tracked() { --*alive; }
};

struct Full {
    std::array<std::byte, kInlineFunctionCapacity> bytes{};
    void operator()() const {}
};
struct TooBig {
    std::array<std::byte, kInlineFunctionCapacity + 1> bytes{};
    void operator()() const {}
};
static_assert(Action::Fits<Full>);
static_assert(!Action::Fits<TooBig>, "a capture beyond the room is refused at compile time");
static_assert(InlineFunction<void(), 16>::Fits<void (*)()>);

TEST(InlineFunctionTest, CapturesLiveInsideTheFunction) {
    std::array<std::byte, kInlineFunctionCapacity - sizeof(void*)> payload{};
    payload[3] = std::byte{7};
    const std::byte* seen = nullptr;
    InlineFunction<int()> f = [payload, &seen] {
        seen = payload.data();
        return static_cast<int>(payload[3]);
    };
    EXPECT_EQ(f(), 7);
    const auto* begin = reinterpret_cast<const std::byte*>(&f);
    EXPECT_TRUE(seen >= begin && seen < begin + sizeof(f)) << "the capture was put somewhere else";
}

TEST(InlineFunctionTest, ArgumentsAndResultsPassThrough) {
    InlineFunction<std::string(int, std::string&)> f = [](int n, std::string& out) {
        out += std::to_string(n);
        return out + "!";
    };
    std::string text = "n=";
    EXPECT_EQ(f(4, text), "n=4!");
    EXPECT_EQ(text, "n=4");

    auto owned = std::make_unique<int>(5);  // move-only captures are fine
    InlineFunction<int(int)> g = [p = std::move(owned)](int k) { return *p * k; };
    EXPECT_EQ(g(3), 15);
}

TEST(InlineFunctionTest, MovingHandsTheCallableOverAndEveryDropDestroysItOnce) {
    int alive = 0;
    int calls = 0;
    {
        Action a = [t = Tracked(&alive), &calls] { ++calls; };
        EXPECT_EQ(alive, 1);
        Action b = std::move(a);
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from function reads empty
        ASSERT_TRUE(b);
        b();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(alive, 1);

        Action c = [t = Tracked(&alive)] {};
        EXPECT_EQ(alive, 2);
        c = std::move(b);  // c's own callable goes, b's moves in
        EXPECT_EQ(alive, 1);
        c();
        EXPECT_EQ(calls, 2);
        c = nullptr;
        EXPECT_EQ(alive, 0);
        EXPECT_FALSE(c);

        c = [t = Tracked(&alive)] {};
        c = std::move(c);  // self-move keeps it
        EXPECT_EQ(alive, 1);
        EXPECT_TRUE(c);
    }
    EXPECT_EQ(alive, 0) << "the destructor drops what is left";
}

TEST(InlineFunctionTest, EmptyInputsMakeEmptyFunctions) {
    EXPECT_FALSE(Action());
    EXPECT_FALSE(Action(nullptr));
    EXPECT_FALSE(Action(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(Action(none));

    int calls = 0;
    std::function<void()> wrapped = [&calls] { ++calls; };
    Action f = wrapped;
    ASSERT_TRUE(f);
    f();
    EXPECT_EQ(calls, 1);
}

// Dropping a callable runs its captures' destructors, which may reach the function again (a pool
// recycling its callbacks): by then it must read empty, not half destroyed.
TEST(InlineFunctionTest, ACaptureDestroyedDuringResetSeesTheFunctionEmpty) {
    struct Probe {
        Action* owner = nullptr;
        bool* sawEmpty = nullptr;
        Probe() = default;
        Probe(Action* o, bool* s) : owner(o), sawEmpty(s) {}
        Probe(Probe&& p) noexcept : owner(std::exchange(p.owner, nullptr)), sawEmpty(p.sawEmpty) {}
        ~Probe() {
            if (owner) *sawEmpty = !*owner;
        }
    };
    bool sawEmpty = false;
    Action f;
    f = [p = Probe(&f, &sawEmpty)] {};
    f.Reset();
    EXPECT_TRUE(sawEmpty);
}

}  // namespace
