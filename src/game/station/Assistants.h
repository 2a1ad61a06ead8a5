#pragma once
// The hired staff. The two assistants take over the officer's walking: the broken-shield taker
// shuttles between a giving counter's pick table and an exchange table, the restored-shield provider
// between an exchange table and a receiving counter's give table. Each carries the matching carrier
// component on the same stack, so the counters and tables serve it through their zones exactly as
// they serve the officer; the assistant only decides where to walk and when to move on. A hired
// cashier has no routine: standing in the cashier zone with its Worker_Cashier is its whole job.
#include "game/movement/CharacterControllerDestination.h"
#include "game/stacks/ShieldObject.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class Queue_ShieldReceiver;

class Assistant_BrokenShieldTaker : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Assistant_BrokenShieldTaker>& t);

    // The routine runs while the assistant is enabled, from its first step each time it is switched
    // on, so an assistant switched off and on again goes back to work.
    void OnEnable() override;
    void OnDisable() override;

    ShieldObjectStack* BrokenShieldStack() const { return _brokenShieldStack.Get(); }
    float Delay() const { return _delay; }

private:
    platform::Routine TakeRoutine();

    platform::Ref<ShieldObjectStack> _brokenShieldStack;
    platform::Ref<CharacterControllerDestination> _destinationController;
    float _delay = 0.5f;
    platform::RoutineHandle _routine;
};

class Assistant_RestoredShieldProvider : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Assistant_RestoredShieldProvider>& t);

    void OnEnable() override;
    void OnDisable() override;

    ShieldObjectStack* RestoredShieldStack() const { return _restoredShieldStack.Get(); }
    float Delay() const { return _delay; }

private:
    platform::Routine ProvideRoutine();

    platform::Ref<ShieldObjectStack> _restoredShieldStack;
    platform::Ref<CharacterControllerDestination> _destinationController;
    float _delay = 0.5f;
    platform::RoutineHandle _routine;
};

// Names the receiving counter a hired cashier works at; the counter's cashier zone does the rest.
class Cashier : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Cashier>& t);

    Queue_ShieldReceiver* ReceiverQueue() const { return _receiverQueue.Get(); }

private:
    platform::Ref<Queue_ShieldReceiver> _receiverQueue;
};
