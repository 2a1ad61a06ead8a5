#pragma once
// Amounts of money and the other resources are ints, and so are a pad's progress and a note's worth.
// Everything that adds to one goes through AddAmount, which stops at the ends of the int range
// instead of wrapping: a wrapped sum turns a fortune into a debt (2147483647 + 200 is -2147483449),
// and earning must never make money fall.
#include <climits>
#include <string_view>

#include "platform/core/Object.h"

// a + b, held inside the int range. `limited`, when given, tells whether it had to be held.
constexpr int SaturatingAdd(int a, long long b, bool* limited = nullptr) {
    // Any b past 2^33 ends outside the range whatever a is; held there, a + b cannot overflow.
    constexpr long long far = 1LL << 33;
    const long long wide = static_cast<long long>(a) + (b > far ? far : (b < -far ? -far : b));
    const bool outside = wide > INT_MAX || wide < INT_MIN;
    if (limited) *limited = outside;
    return outside ? (wide > 0 ? INT_MAX : INT_MIN) : static_cast<int>(wide);
}

// The same, with an error line when the sum had to be held: `what` says what was being added to
// ("the money", "the pad's progress"), `context` the object it is about.
int AddAmount(int a, long long b, std::string_view what, const platform::Object* context = nullptr);
