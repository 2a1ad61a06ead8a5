#pragma once
// A generic pool of reusable objects with four callbacks. Get takes the most recently returned object
// (or creates one); Release stores it, unless `maxSize` objects are stored already, in which case it
// is destroyed. Double release is not detected: callers return each object exactly once.
// Stored objects are held through Ref, so one destroyed behind the pool's back is simply skipped.
#include <functional>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

template <class T>
class ObjectPool {
public:
    ObjectPool(std::function<T*()> create, std::function<void(T*)> onGet, std::function<void(T*)> onRelease,
               std::function<void(T*)> onDestroy, int defaultCapacity = 10, int maxSize = 10000)
        : _create(std::move(create)),
          _onGet(std::move(onGet)),
          _onRelease(std::move(onRelease)),
          _onDestroy(std::move(onDestroy)),
          _maxSize(maxSize) {
        _stored.reserve(static_cast<size_t>(defaultCapacity > 0 ? defaultCapacity : 0));
    }

    T* Get() {
        T* item = nullptr;
        while (!item && !_stored.empty()) {
            item = _stored.back().Get();
            _stored.pop_back();
        }
        if (!item) {
            item = _create ? _create() : nullptr;
            if (!item) return nullptr;
            if (++_countAll > _largestCountAll) _largestCountAll = _countAll;
        }
        if (_onGet) _onGet(item);
        return item;
    }

    void Release(T* item) {
        if (!item) return;
        if (_onRelease) _onRelease(item);
        if (static_cast<int>(_stored.size()) < _maxSize) {
            _stored.emplace_back(item);
        } else {
            --_countAll;
            if (_onDestroy) _onDestroy(item);
        }
    }

    int CountInactive() const { return static_cast<int>(_stored.size()); }
    int CountAll() const { return _countAll; }
    // The most objects of this pool that existed at once, stored or handed out: how far it grew.
    int LargestCountAll() const { return _largestCountAll; }
    int MaxSize() const { return _maxSize; }

    void Clear() {
        for (auto& r : _stored)
            if (T* item = r.Get(); item && _onDestroy) _onDestroy(item);
        _countAll -= static_cast<int>(_stored.size());
        _stored.clear();
    }

private:
    std::function<T*()> _create;
    std::function<void(T*)> _onGet, _onRelease, _onDestroy;
    std::vector<Ref<T>> _stored;
    int _maxSize;
    int _countAll = 0;
    int _largestCountAll = 0;
};

}  // namespace platform
