#pragma once
// The two counters the policemen queue at. The giving counter is served by a carrier with space
// standing in its serving zone; the receiving counter takes restored shields from carriers in its
// delivery zone onto the counter, and serves the line only while a cashier stands in the cashier
// zone and a shield lies ready on the counter.
//
// Each zone is a trigger volume set in the scene; the queue listens to its enter and exit events.
#include <vector>

#include "game/queues/ActorQueueNavmeshBase.h"
#include "game/station/Policeman.h"
#include "game/station/ShieldCarriers.h"
#include "game/zones/SimpleTrigger.h"

// Marks a character that serves the receiving counter while it stands in the cashier zone.
class Worker_Cashier : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Worker_Cashier>&) {}
};

class Queue_ShieldGiver : public ActorQueueNavmeshBase<Actor_ShieldGiver> {
    using Base = ActorQueueNavmeshBase<Actor_ShieldGiver>;

public:
    static void Describe(platform::TypeBuilder<Queue_ShieldGiver>& t);

    void OnCurrentActorFinishedActing() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBeforeCurrentActorActs() override;
    // Also holds the head policeman while nobody in the zone has space, whenever that came about:
    // a carrier can fill up from elsewhere while standing here.
    bool IsPaused() const override { return Base::IsPaused() || !GetProritizedStaffReceiver(); }

    void WorkerEntered(platform::SceneObject* worker);
    void WorkerExited(platform::SceneObject* worker);
    Worker_BrokenShieldCollector* GetProritizedStaffReceiver() const;
    // The serving zone.
    SimpleTrigger* WorkerTrigger() const { return _workerTrigger.Get(); }
    // The carriers standing in it, in the order they came.
    const std::vector<platform::Ref<Worker_BrokenShieldCollector>>& Workers() const { return _workers; }

private:
    void UpdatePause() { SetIsPaused(!GetProritizedStaffReceiver()); }

    platform::Ref<SimpleTrigger> _workerTrigger;
    std::vector<platform::Ref<Worker_BrokenShieldCollector>> _workers;
};

class Queue_ShieldReceiver : public ActorQueueNavmeshBase<Actor_ShieldReceiver> {
    using Base = ActorQueueNavmeshBase<Actor_ShieldReceiver>;

public:
    static void Describe(platform::TypeBuilder<Queue_ShieldReceiver>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnBeforeCurrentActorActs() override;
    void Update() override;
    // Also holds the line while the counter cannot serve, whenever that came about.
    bool IsPaused() const override { return Base::IsPaused() || !CanServe(); }

    void WorkerEntered(platform::SceneObject* worker);
    void WorkerExited(platform::SceneObject* worker);
    void CashierEntered(platform::SceneObject* cashier);
    void CashierExited(platform::SceneObject* cashier);
    // Postpones the next move onto the counter by a full interval.
    void ResetTimer() { _time = _receiveInterval; }
    void CheckPause();

    // The delivery zone, the cashier zone, the counter and the cashiers standing in their zone.
    SimpleTrigger* WorkerTrigger() const { return _workerTrigger.Get(); }
    SimpleTrigger* CashierTrigger() const { return _cashierTrigger.Get(); }
    ShieldObjectStack* ReceiveStack() const { return _receiveStack.Get(); }
    const std::vector<platform::Ref<Worker_Cashier>>& Cashiers() const { return _cashiers; }

    static bool StaffHasRestoredShield(const platform::Ref<Worker_RestoredShieldCollector>& staff);
    static bool CompareStaffs(const platform::Ref<Worker_RestoredShieldCollector>& staff1,
                              const platform::Ref<Worker_RestoredShieldCollector>& staff2);

private:
    bool CanServe() const;
    // A hired cashier (not the officer) stands in the cashier zone.
    bool HiredCashierServes() const;
    void CounterChanged(ShieldObject*) { CheckPause(); }
    void ListenToCounter(bool on);

    platform::Ref<ShieldObjectStack> _receiveStack;
    platform::Ref<MoneyStack> _moneyStack;
    float _receiveInterval = 1.0f;
    platform::Ref<SimpleTrigger> _workerTrigger;
    platform::Ref<SimpleTrigger> _cashierTrigger;
    std::vector<platform::Ref<Worker_RestoredShieldCollector>> _workers;
    std::vector<platform::Ref<Worker_Cashier>> _cashiers;
    float _time = 0;
    platform::Ref<ShieldObjectStack> _listenedCounter;
};
