#pragma once
// Code events: multicast callback lists.
//
// - Subscribers are called in subscription order; a subscriber may be added more than once.
// - Raising works on a snapshot: (un)subscribing during a raise takes effect for the next raise.
// - A subscription names its owner, `Subscribe(this, &Class::Handler)`, so it can be removed by the
//   same pair, and it is skipped once its owner (an engine object) is destroyed.
// - Unsubscribing removes one matching subscription (the latest one, as with delegate removal).
// Raising allocates nothing. Member-function subscriptions hold no std::function, and the list is
// changed in place unless a raise is walking it; then the change goes to a copy (copy on write),
// made in a second list kept for the purpose, so a steady (un)subscribing allocates nothing either.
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
        Add(MakeEntry(owner, KeyOf(method), &CallMember<C, void (C::*)(Args...)>));
    }
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)(Args...)) {
        RemoveMatching(owner, KeyOf(method));
    }
    // Member functions that take fewer arguments than the event passes (an adapter ignores the rest).
    template <class C>
    void Subscribe(C* owner, void (C::*method)()) requires(sizeof...(Args) > 0) {
        Add(MakeEntry(owner, KeyOf(method), &CallMember<C, void (C::*)()>));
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
        Add(MakeEntry(owner, k, nullptr, std::move(fn)));
    }
    void Subscribe(const void* owner, const void* key, Callback fn) {
        Key k{};
        std::memcpy(k.data(), &key, sizeof key);
        Add(Entry{owner, k, nullptr, nullptr, std::move(fn)});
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
        std::erase_if(Writable(), [owner](const Entry& e) { return e.owner == owner; });
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = _list;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.token && !e.token->alive) continue;
            if (e.member)
                e.member(e.owner, e.key, args...);
            else
                e.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool HasSubscribers() const { return _list && !_list->empty(); }
    size_t SubscriberCount() const { return _list ? _list->size() : 0; }
    void Clear() {
        _list.reset();
        _spare.reset();
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    // Calls a member function kept in the key on the owner.
    using MemberCall = void (*)(const void* owner, const Key& key, Args... args);
    struct Entry {
        const void* owner;
        Key key;
        std::shared_ptr<LifeToken> token;
        MemberCall member;
        Callback fn;  // when there is no member call
    };
    using List = std::vector<Entry>;

    template <class C, class M>
    static void CallMember(const void* owner, const Key& key, Args... args) {
        M method;
        std::memcpy(&method, key.data(), sizeof method);
        C* self = const_cast<C*>(static_cast<const C*>(owner));
        if constexpr (std::is_invocable_v<M, C*, Args...>)
            (self->*method)(args...);
        else
            (self->*method)();
    }

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof method);
        return k;
    }
    template <class C>
    static Entry MakeEntry(C* owner, Key key, MemberCall member, Callback fn = {}) {
        std::shared_ptr<LifeToken> token;
        if constexpr (std::is_base_of_v<Object, C>) {
            if (owner) token = owner->Token();
        } else if constexpr (std::is_polymorphic_v<C>) {
            if (auto* o = dynamic_cast<const Object*>(owner)) token = o->Token();
        }
        // The owner goes through void and back as C in CallMember, never as a base.
        return Entry{static_cast<const void*>(owner), key, std::move(token), member, std::move(fn)};
    }
    // The list to change: the current one when no raise holds it, otherwise a copy that becomes the
    // current one (the raise keeps walking the old one, which is kept as the next copy's storage).
    List& Writable() {
        if (_list && _list.use_count() == 1) return *_list;
        std::shared_ptr<List> next;
        if (_spare && _spare.use_count() == 1) {
            next = std::move(_spare);
            if (_list)
                next->assign(_list->begin(), _list->end());
            else
                next->clear();
        } else {
            next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
        }
        _spare = std::move(_list);
        _list = std::move(next);
        return *_list;
    }
    void Add(Entry e) { Writable().push_back(std::move(e)); }
    void RemoveMatching(const void* owner, const Key& key) {
        if (!_list) return;
        for (size_t i = _list->size(); i-- > 0;) {
            const Entry& e = (*_list)[i];
            if (e.owner == owner && e.key == key) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> _list;
    // The list a raise was walking when it was last copied; reused once that raise is over.
    std::shared_ptr<List> _spare;
};

}  // namespace platform
