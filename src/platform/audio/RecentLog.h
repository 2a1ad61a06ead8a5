#pragma once
// The last few things that happened, for tests and the developer overlay: a ring of the newest
// `capacity` records plus a count of all of them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

template <class T>
class RecentLog {
public:
    explicit RecentLog(size_t capacity = 64) : _capacity(capacity == 0 ? 1 : capacity) {
        _ring.reserve(_capacity);
    }

    void Add(T record) { AddSlot() = std::move(record); }
    // Adds a record to fill in place: once the ring is full, that is the oldest one, whose storage
    // (strings and all) is reused, so a steady stream of records allocates nothing.
    T& AddSlot() {
        if (_ring.size() < _capacity) _ring.emplace_back();
        T& slot = _ring[_next];
        _next = (_next + 1) % _capacity;
        ++_total;
        return slot;
    }
    // How many were added since the last Clear, including those the ring no longer holds.
    uint64_t Total() const { return _total; }
    // How many it still holds (at most the capacity).
    size_t Size() const { return _ring.size(); }
    // 0 is the newest.
    const T& Recent(size_t i = 0) const { return _ring[(_next + _capacity - 1 - i) % _capacity]; }
    // Oldest first.
    std::vector<T> All() const {
        std::vector<T> out;
        for (size_t i = _ring.size(); i-- > 0;) out.push_back(Recent(i));
        return out;
    }
    void Clear() {
        _ring.clear();
        _next = 0;
        _total = 0;
    }

private:
    size_t _capacity;
    std::vector<T> _ring;
    size_t _next = 0;
    uint64_t _total = 0;
};

}  // namespace platform
