#pragma once
// A generic pool of reusable objects with four callbacks. Get takes the most recently returned object
// (or creates one); Release stores it. `maxSize` bounds how many objects of the pool exist at once,
// stored and handed out together: at that many, Get hands out nothing (null) until one comes back, so
// no amount of demand grows a pool without bound. An object released while the pool already holds
// `maxSize` (one bound to it from outside) is destroyed. Double release is not detected: callers
// return each object exactly once.
// Stored objects are held through Ref, so one destroyed behind the pool's back is simply skipped and
// no longer counted.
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
            if (_active >= _maxSize) return nullptr;  // every object the pool may have is out
            item = _create ? _create() : nullptr;
            if (!item) return nullptr;
        }
        ++_active;
        if (CountAll() > _largestCountAll) _largestCountAll = CountAll();
        if (_onGet) _onGet(item);
        return item;
    }

    void Release(T* item) {
        if (!item) return;
        if (_active > 0) --_active;
        if (_onRelease) _onRelease(item);
        if (CountAll() < _maxSize) {
            _stored.emplace_back(item);
        } else if (_onDestroy) {
            _onDestroy(item);
        }
    }

    // An object handed out is gone for good without coming back (destroyed with whatever held it):
    // its place is free again.
    void Forget() {
        if (_active > 0) --_active;
    }

    // Whether Get would hand out an object now.
    bool CanGet() const {
        for (auto it = _stored.rbegin(); it != _stored.rend(); ++it)
            if (*it) return true;
        return _active < _maxSize && _create;
    }

    int CountInactive() const { return static_cast<int>(_stored.size()); }
    int CountActive() const { return _active; }
    // Stored and handed out: never more than MaxSize().
    int CountAll() const { return static_cast<int>(_stored.size()) + _active; }
    // The most objects of this pool that existed at once, stored or handed out: how far it grew.
    int LargestCountAll() const { return _largestCountAll; }
    int MaxSize() const { return _maxSize; }

    void Clear() {
        for (auto& r : _stored)
            if (T* item = r.Get(); item && _onDestroy) _onDestroy(item);
        _stored.clear();
    }

private:
    std::function<T*()> _create;
    std::function<void(T*)> _onGet, _onRelease, _onDestroy;
    std::vector<Ref<T>> _stored;
    int _maxSize;
    int _active = 0;  // handed out and not yet released
    int _largestCountAll = 0;
};

}  // namespace platform
