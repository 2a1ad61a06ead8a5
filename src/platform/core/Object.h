#pragma once
// The root of everything the engine can hand out and later take away: scene objects, components and
// assets. Long-lived links to them are held as Ref<T>, which reads as empty once the target is gone,
// so no game code can touch a destroyed object.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace platform {

// Shared between an object and every Ref to it; outlives the object.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // False once the object has been destroyed (the memory may already be gone; ask through a Ref).
    bool IsAlive() const { return _token->alive; }
    uint64_t InstanceId() const { return _instanceId; }
    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    // Called by the engine when the object is destroyed for good; Refs read empty from here on.
    void MarkDead() { _token->alive = false; }
    friend class Engine;

private:
    std::string _name;
    std::shared_ptr<LifeToken> _token;
    uint64_t _instanceId;
};

class Transform;

namespace detail {
const Object* TransformOwner(const Transform* t);  // a Transform lives and dies with its scene object

template <class T>
const Object* AsObject(const T* p) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Transform>) {
        return TransformOwner(p);
    } else if constexpr (std::is_base_of_v<Object, T>) {
        return p;
    } else {
        // Interfaces are not Objects themselves; the implementing component is.
        return dynamic_cast<const Object*>(p);
    }
}
}  // namespace detail

// A weak link to an engine object (or to an interface an engine object implements).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* p = nullptr) {
        _ptr = p;
        const Object* o = p ? detail::AsObject(p) : nullptr;
        _token = o ? o->Token() : nullptr;
        if (p && !o) _token.reset(), _ptr = nullptr;  // not an engine object: cannot be tracked
    }

    // Null once the target is gone: ask this (or test the Ref) before using what might be gone.
    T* Get() const { return (_token && _token->alive) ? _ptr : nullptr; }
    // Going through the Ref means the caller knows the target is there; debug builds check it, so a
    // destroyed target is caught where it is touched rather than as a crash further on.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return _ptr != nullptr; }  // true even after the target died

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    T* Checked() const {
        T* p = Get();
        assert((p || !_ptr) && "Ref dereferenced after its target was destroyed");
        assert(p && "empty Ref dereferenced");
        return p;
    }

    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _token;
};

}  // namespace platform
