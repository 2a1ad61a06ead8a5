#pragma once
// What the officer and the hired staff carry shields with: one component for broken shields (served
// by the giving counter, emptied by a table's drop zone) and one for restored shields (filled by a
// table's pick-up zone, emptied at the receiving counter). The higher priority is served first. Also
// the bookkeeping of who stands in a zone, shared by the tables' zones and the counters.
#include "game/presentation/AnimatorWeightController.h"
#include "game/stacks/ShieldObject.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/reflect/TypeRegistry.h"

class Worker_BrokenShieldCollector : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Worker_BrokenShieldCollector>& t);

    int Priority() const { return _priority; }
    ShieldObjectStack* ShieldStack() const { return _shieldStack.Get(); }

    bool HasBrokenShieldOnStack() const;
    bool HasSpaceOnStack() const;

    int Capacity() const { return _capacity; }
    // A smaller capacity takes nothing off the stack: the carrier just takes no more until below it.
    void SetCapacity(int capacity) { _capacity = capacity; }

    // The carrying pose follows whether anything is on the back.
    void Update() override;

    void Configure(int capacity, int priority, ShieldObjectStack* stack) {
        _capacity = capacity;
        _priority = priority;
        _shieldStack.Reset(stack);
    }

private:
    int _capacity = 0;
    int _priority = 0;
    platform::Ref<ShieldObjectStack> _shieldStack;
    platform::Ref<AnimatorWeightController> _weightController;
};

class Worker_RestoredShieldCollector : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Worker_RestoredShieldCollector>& t);

    int Priority() const { return _priority; }
    ShieldObjectStack* ShieldStack() const { return _receiveStack.Get(); }

    bool HasSpaceOnStack() const;
    bool HasRestoredShield() const;

    int Capacity() const { return _capacity; }
    void SetCapacity(int capacity) { _capacity = capacity; }

    void Update() override;

    void Configure(int capacity, int priority, ShieldObjectStack* stack) {
        _capacity = capacity;
        _priority = priority;
        _receiveStack.Reset(stack);
    }

private:
    int _capacity = 0;
    int _priority = 0;
    platform::Ref<ShieldObjectStack> _receiveStack;
    platform::Ref<AnimatorWeightController> _weightController;
};

// Shared by the zones that serve several carriers: the higher priority wins, ties keep the earlier
// entrant.
struct ShieldCarrierRules {
    template <class TCarrier>
    static bool HigherPriority(const platform::Ref<TCarrier>& a, const platform::Ref<TCarrier>& b) {
        return a && b && a->Priority() > b->Priority();
    }
    static bool IsBroken(const ShieldObject* shield) { return !shield->IsRestored(); }
    static bool IsRestored(const ShieldObject* shield) { return shield->IsRestored(); }
    static bool IsFree(ShieldObject* shield) { return !shield->IsAnimating(); }
};

// Shared by the zones and queues that keep a list of the carriers standing in a volume.
struct ZoneMembers {
    template <class T>
    static void Enter(std::vector<platform::Ref<T>>& list, platform::SceneObject* entered) {
        if (!entered) return;
        if (T* member = entered->GetComponent<T>()) list.emplace_back(member);
    }
    template <class T>
    static void Exit(std::vector<platform::Ref<T>>& list, platform::SceneObject* left) {
        if (!left) return;
        T* member = left->GetComponent<T>();
        if (!member) return;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->Get() == member) {
                list.erase(it);
                return;
            }
        }
    }
    // Subscribes (or unsubscribes) a component's enter and exit handlers to a volume.
    template <class C>
    static void Listen(SimpleTrigger* trigger, C* owner, void (C::*entered)(platform::SceneObject*),
                       void (C::*exited)(platform::SceneObject*), bool on) {
        if (!trigger) return;
        if (on) {
            trigger->OnEnter().Subscribe(owner, entered);
            trigger->OnExit().Subscribe(owner, exited);
        } else {
            trigger->OnEnter().Unsubscribe(owner, entered);
            trigger->OnExit().Unsubscribe(owner, exited);
        }
    }
};
