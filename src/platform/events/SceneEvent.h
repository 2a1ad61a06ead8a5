#pragma once
// Scene-configured events: the list of calls comes from the scene data (target object or component,
// operation name, optional fixed argument) and code raises the event. It is how a scene wires
// animations, sounds, activations and unlocks to game logic. Code may add listeners too; they run
// after the configured calls, in the order they were added.
//
// The data loader resolves each configured call to a callable once, at load; the description is kept
// so that copies of a template can be resolved again against the copy's own objects.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/events/Event.h"

namespace platform {

struct PersistentCall {
    Ref<Object> target;           // a scene object, a component or an asset
    std::string operation;        // registered operation name on the target's type
    nlohmann::json argument;      // the fixed argument, or null to pass the event's own arguments
    // Filled by the loader; calls the operation with either the fixed argument or the event's first
    // argument (null when the event has none).
    std::function<void(const nlohmann::json* eventArg)> invoke;
    // For an operation that takes an object: called instead of `invoke` by events that carry one.
    std::function<void(Object* eventObject)> invokeWithObject;
    // The object fixed in the call as its argument, kept resolved so copies write it as a reference.
    Ref<Object> argumentObject;
};

class SceneEventBase {
public:
    virtual ~SceneEventBase() = default;
    std::vector<PersistentCall>& PersistentCalls() { return _calls; }
    const std::vector<PersistentCall>& PersistentCalls() const { return _calls; }
    // Number of argument values the event passes on, and their type names (for the loader's checks).
    virtual size_t ArgumentCount() const = 0;

protected:
    void InvokePersistent(const nlohmann::json* arg) const {
        for (const PersistentCall& call : _calls) {
            if (call.invoke && call.target) call.invoke(arg);
        }
    }
    // An event whose first argument is an engine object hands it to the operations that take one;
    // the others are called as for an event without a value.
    void InvokePersistentWithObject(Object* object) const {
        const nlohmann::json none;
        for (const PersistentCall& call : _calls) {
            if (!call.target) continue;
            if (call.invokeWithObject) {
                call.invokeWithObject(object);
            } else if (call.invoke) {
                call.invoke(&none);
            }
        }
    }
    std::vector<PersistentCall> _calls;
};

template <class... Args>
class SceneEvent : public SceneEventBase {
public:
    void Invoke(Args... args) const {
        if (!_calls.empty()) {
            // Operations take at most one argument: the event's first one is passed on. Numbers and
            // flags live inside the JSON value itself, so raising allocates nothing for them.
            if constexpr (sizeof...(Args) > 0) {
                if constexpr (FirstIsObject<Args...>()) {
                    InvokePersistentWithObject(ObjectOf(args...));
                } else {
                    const nlohmann::json first = FirstOf(args...);
                    InvokePersistent(&first);
                }
            } else {
                InvokePersistent(nullptr);
            }
        }
        _listeners.Invoke(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Code listeners.
    template <class C, class M>
    void AddListener(C* owner, M method) {
        _listeners.Subscribe(owner, method);
    }
    template <class C, class M>
    void RemoveListener(C* owner, M method) {
        _listeners.Unsubscribe(owner, method);
    }
    void AddListener(const void* owner, const void* key, std::function<void(Args...)> fn) {
        _listeners.Subscribe(owner, key, std::move(fn));
    }
    void RemoveListener(const void* owner, const void* key) { _listeners.Unsubscribe(owner, key); }
    void RemoveAllListeners() { _listeners.Clear(); }

    size_t ArgumentCount() const override { return sizeof...(Args); }
    bool HasCalls() const { return !_calls.empty() || _listeners.HasSubscribers(); }

private:
    template <class First, class... Rest>
    static constexpr bool FirstIsObject() {
        return std::is_pointer_v<First> &&
               std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<First>>>;
    }
    template <class First, class... Rest>
    static Object* ObjectOf(First first, const Rest&...) {
        return const_cast<Object*>(static_cast<const Object*>(first));
    }
    template <class First, class... Rest>
    static nlohmann::json FirstOf(const First& first, const Rest&...) {
        // Objects are not passed to data-configured operations (they take plain values only).
        if constexpr (std::is_pointer_v<First> || !std::is_constructible_v<nlohmann::json, const First&>) {
            return nullptr;
        } else {
            return nlohmann::json(first);
        }
    }
    Event<Args...> _listeners;
};

}  // namespace platform
