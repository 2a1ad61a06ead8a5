#pragma once
// An ordered list of objects in which every entry knows its own place, so that taking one out costs
// the same however long the list is. The place it leaves becomes a hole; holes are squeezed out the
// next time the whole list is read, which costs as much as that read did anyway, and the order of the
// entries that stay never changes. Scene roots and the children of a transform are kept this way: a
// pile of a million notes is built, re-parented and torn down in time that grows with its size, not
// with its square.
//
// `Slot::Of(const T&)` gives the place (a mutable number) an entry keeps for this list; an entry sits in at
// most one list of a kind at a time.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace platform::detail {

template <class T, class Slot>
class SlotList {
public:
    void PushBack(T& item) {
        Slot::Of(item) = _items.size();
        _items.push_back(&item);
    }

    bool Contains(const T& item) const {
        const size_t slot = Slot::Of(item);
        return slot < _items.size() && _items[slot] == &item;
    }

    void Remove(T& item) {
        assert(Contains(item));
        _items[Slot::Of(item)] = nullptr;
        ++_holes;
        // Holes at the end cost nothing to drop: taking the newest entry (the top of a pile) keeps the
        // list tight without any squeezing.
        while (!_items.empty() && !_items.back()) {
            _items.pop_back();
            --_holes;
        }
    }

    // The entries in order, with no holes.
    const std::vector<T*>& Items() const {
        Compact();
        return _items;
    }
    size_t Size() const { return _items.size() - _holes; }
    bool Empty() const { return Size() == 0; }
    T* At(size_t index) const { return Items()[index]; }
    size_t IndexOf(const T& item) const {
        Compact();
        return Slot::Of(item);
    }

    // Moves an entry to another place; the others keep their order.
    void Move(T& item, size_t index) {
        Compact();
        const size_t from = Slot::Of(item);
        const size_t to = std::min(index, _items.size() - 1);
        if (from < to) {
            std::rotate(_items.begin() + static_cast<std::ptrdiff_t>(from),
                        _items.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                        _items.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        } else if (to < from) {
            std::rotate(_items.begin() + static_cast<std::ptrdiff_t>(to),
                        _items.begin() + static_cast<std::ptrdiff_t>(from),
                        _items.begin() + static_cast<std::ptrdiff_t>(from) + 1);
        }
        for (size_t i = std::min(from, to); i <= std::max(from, to); ++i) Slot::Of(*_items[i]) = i;
    }

private:
    void Compact() const {
        if (_holes == 0) return;
        size_t kept = 0;
        for (T* item : _items) {
            if (!item) continue;
            Slot::Of(*item) = kept;
            _items[kept++] = item;
        }
        _items.resize(kept);
        _holes = 0;
    }

    mutable std::vector<T*> _items;
    mutable size_t _holes = 0;
};

}  // namespace platform::detail
