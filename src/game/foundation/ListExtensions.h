#pragma once
// Choosing one element of a collection. "Nothing" is an empty optional; elements are copied out, so
// collections hold cheap handles (Refs, pointers, ids).
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>

#include "platform/math/Random.h"

struct ListExtensions {
    // The element that satisfies necessaryCondition and is best by comparer (comparer(a, b): a is
    // better than b); ties keep the earlier element, so among equally good carriers the one that
    // entered first is served. Nothing when no element qualifies or the collection is empty.
    template <std::ranges::forward_range Range, class Condition, class Comparer>
    static std::optional<std::ranges::range_value_t<Range>> ChooseBest(const Range& collection,
                                                                       Condition&& necessaryCondition,
                                                                       Comparer&& comparer) {
        auto it = std::ranges::begin(collection);
        const auto end = std::ranges::end(collection);
        if (it == end) return std::nullopt;
        auto best = it;
        bool bestQualifies = static_cast<bool>(necessaryCondition(*best));
        for (++it; it != end; ++it) {
            if (!necessaryCondition(*it)) continue;
            if (!bestQualifies || comparer(*it, *best)) {
                best = it;
                bestQualifies = true;
            }
        }
        if (!bestQualifies) return std::nullopt;
        return *best;
    }

    // A missing collection gives nothing.
    template <std::ranges::forward_range Range, class Condition, class Comparer>
    static std::optional<std::ranges::range_value_t<Range>> ChooseBest(const Range* collection,
                                                                       Condition&& necessaryCondition,
                                                                       Comparer&& comparer) {
        if (!collection) return std::nullopt;
        return ChooseBest(*collection, necessaryCondition, comparer);
    }
};

// (The name is spelled as the game's code has always spelled it.)
struct ListExtentions {
    // The element at a uniformly random index, drawn from the game's shared random stream; nothing
    // for an empty list.
    template <std::ranges::random_access_range Range>
    requires std::ranges::sized_range<Range>
    static std::optional<std::ranges::range_value_t<Range>> RandomElement(const Range& list) {
        const auto count = std::ranges::size(list);
        if (count == 0) return std::nullopt;
        const int index = platform::Random::Range(0, static_cast<int>(count));
        return std::ranges::begin(list)[index];
    }
};
