#pragma once
// Code events: multicast callback lists.
//
// - Subscribers are called in subscription order; a subscriber may be added more than once.
// - Raising works on a snapshot: (un)subscribing during a raise takes effect for the next raise.
// - A subscription names its owner, `Subscribe(this, &Class::Handler)`, so it can be removed by the
//   same pair, and it is skipped once its owner (an engine object) is destroyed.
// - Unsubscribing removes one matching subscription (the latest one, as with delegate removal).
// Raising allocates nothing; subscribing copies the list (copy on write).
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    // Owner and member function; the owner must outlive the subscription or be an engine Object.
    template <class C>
    void Subscribe(C* owner, void (C::*method)(Args...)) {
        Add(MakeEntry(owner, KeyOf(method), [owner, method](Args... a) { (owner->*method)(a...); }));
    }
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)(Args...)) {
        RemoveMatching(owner, KeyOf(method));
    }
    // Member functions that take fewer arguments than the event passes (an adapter ignores the rest).
    template <class C>
    void Subscribe(C* owner, void (C::*method)()) requires(sizeof...(Args) > 0) {
        Add(MakeEntry(owner, KeyOf(method), [owner, method](Args...) { (owner->*method)(); }));
    }
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)()) requires(sizeof...(Args) > 0) {
        RemoveMatching(owner, KeyOf(method));
    }

    // Any callable, identified by its owner and a key the caller chooses (e.g. an id or `this`).
    // An engine-object owner makes the subscription lapse when the owner is destroyed.
    template <class C>
        requires std::is_base_of_v<Object, C>
    void Subscribe(C* owner, const void* key, Callback fn) {
        Key k{};
        std::memcpy(k.data(), &key, sizeof key);
        Add(MakeEntry(owner, k, std::move(fn)));
    }
    void Subscribe(const void* owner, const void* key, Callback fn) {
        Key k{};
        std::memcpy(k.data(), &key, sizeof key);
        Add(MakeEntry(owner, k, std::move(fn)));
    }
    void Unsubscribe(const void* owner, const void* key) {
        Key k{};
        std::memcpy(k.data(), &key, sizeof key);
        RemoveMatching(owner, k);
    }
    // Another event, forwarded (raising this raises that one).
    void Subscribe(Event& target) {
        Subscribe(&target, &target, [&target](Args... a) { target.Invoke(a...); });
    }
    void Unsubscribe(Event& target) { Unsubscribe(&target, &target); }

    // Removes every subscription of an owner.
    void UnsubscribeAll(const void* owner) {
        if (!_list) return;
        auto next = std::make_shared<List>(*_list);
        std::erase_if(*next, [owner](const Entry& e) { return e.owner == owner; });
        _list = std::move(next);
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = _list;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.token && !e.token->alive) continue;
            e.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool HasSubscribers() const { return _list && !_list->empty(); }
    size_t SubscriberCount() const { return _list ? _list->size() : 0; }
    void Clear() { _list.reset(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* owner;
        Key key;
        std::shared_ptr<LifeToken> token;
        Callback fn;
    };
    using List = std::vector<Entry>;

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof method);
        return k;
    }
    template <class C>
    static Entry MakeEntry(C* owner, Key key, Callback fn) {
        std::shared_ptr<LifeToken> token;
        if constexpr (std::is_base_of_v<Object, C>) {
            if (owner) token = owner->Token();
        } else if constexpr (std::is_polymorphic_v<C>) {
            if (auto* o = dynamic_cast<const Object*>(owner)) token = o->Token();
        }
        return Entry{static_cast<const void*>(owner), key, std::move(token), std::move(fn)};
    }
    static Entry MakeEntry(const void* owner, Key key, Callback fn) {
        return Entry{owner, key, nullptr, std::move(fn)};
    }
    void Add(Entry e) {
        auto next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
        next->push_back(std::move(e));
        _list = std::move(next);
    }
    void RemoveMatching(const void* owner, const Key& key) {
        if (!_list) return;
        for (size_t i = _list->size(); i-- > 0;) {
            const Entry& e = (*_list)[i];
            if (e.owner == owner && e.key == key) {
                auto next = std::make_shared<List>(*_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _list = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> _list;
};

}  // namespace platform
