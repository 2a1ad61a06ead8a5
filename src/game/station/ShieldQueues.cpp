/*
 * Ties the people standing in the zones to the two queues of policemen. Trigger events keep lists
 * of carriers and cashiers, and those lists, together with the shields on the counter, decide
 * whether a queue is paused. Just before the policeman at the head acts, the queue hands him the
 * stacks he will use, so a choice made earlier cannot go stale. The receiving queue also has work
 * of its own in Update: it moves restored shields from a carrier to the counter at a fixed
 * interval, and the counter's events then bring the pause up to date.
 */
#include "game/station/ShieldQueues.h"

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/ListExtensions.h"
#include "game/station/Assistants.h"
#include "platform/core/Time.h"

void Queue_ShieldGiver::Describe(platform::TypeBuilder<Queue_ShieldGiver>& t) {
    DescribeFields(t);
    // The zone handlers may be bound in the scene to a trigger's enter and exit events instead of
    // naming the trigger in _workerTrigger (use one or the other, or a carrier would count twice).
    t.Field("_workerTrigger", &Queue_ShieldGiver::_workerTrigger)
        .Operation("WorkerEntered", &Queue_ShieldGiver::WorkerEntered)
        .Operation("WorkerExited", &Queue_ShieldGiver::WorkerExited);
}

// The act may have used up the carrier's last free place, so the pause is worked out again once
// the base has done its part.
void Queue_ShieldGiver::OnCurrentActorFinishedActing() {
    Base::OnCurrentActorFinishedActing();
    UpdatePause();
}

void Queue_ShieldGiver::Awake() {
    Base::Awake();
    _workers.clear();
}

void Queue_ShieldGiver::OnEnable() {
    ZoneMembers::Listen(_workerTrigger.Get(), this, &Queue_ShieldGiver::WorkerEntered,
                        &Queue_ShieldGiver::WorkerExited, true);
}

void Queue_ShieldGiver::OnDisable() {
    ZoneMembers::Listen(_workerTrigger.Get(), this, &Queue_ShieldGiver::WorkerEntered,
                        &Queue_ShieldGiver::WorkerExited, false);
}

// The carrier is picked at the last moment, since the best one may have left or filled up while
// the policeman was walking up. With no carrier to take the shield, the actor keeps whatever stack
// it had.
void Queue_ShieldGiver::OnBeforeCurrentActorActs() {
    Actor_ShieldGiver* actor = CurrentActor();
    Worker_BrokenShieldCollector* worker = GetProritizedStaffReceiver();
    if (actor && worker) actor->SetShieldStack(worker->ShieldStack());
}

void Queue_ShieldGiver::WorkerEntered(platform::SceneObject* worker) {
    ZoneMembers::Enter(_workers, worker);
    UpdatePause();
}

void Queue_ShieldGiver::WorkerExited(platform::SceneObject* worker) {
    ZoneMembers::Exit(_workers, worker);
    UpdatePause();
}

Worker_BrokenShieldCollector* Queue_ShieldGiver::GetProritizedStaffReceiver() const {
    // Full carriers are filtered out before priorities are compared: with priorities 5 (full), 2
    // and 1, the carrier with 2 is served. A null result is what UpdatePause and IsPaused read as
    // nobody to serve.
    auto best = ListExtensions::ChooseBest(
        _workers,
        [](const platform::Ref<Worker_BrokenShieldCollector>& w) { return w && w->HasSpaceOnStack(); },
        ShieldCarrierRules::HigherPriority<Worker_BrokenShieldCollector>);
    return best ? best->Get() : nullptr;
}

void Queue_ShieldReceiver::Describe(platform::TypeBuilder<Queue_ShieldReceiver>& t) {
    DescribeFields(t);
    // _time is a described field as well, so a first delay can be set; at its default of 0 the
    // first Update may already deliver.
    t.Field("_receiveStack", &Queue_ShieldReceiver::_receiveStack, platform::Required)
        .Field("_moneyStack", &Queue_ShieldReceiver::_moneyStack)
        .Field("_receiveInterval", &Queue_ShieldReceiver::_receiveInterval)
        .Field("_workerTrigger", &Queue_ShieldReceiver::_workerTrigger)
        .Field("_cashierTrigger", &Queue_ShieldReceiver::_cashierTrigger)
        .Field("_time", &Queue_ShieldReceiver::_time)
        .Operation("ResetTimer", &Queue_ShieldReceiver::ResetTimer)
        .Operation("WorkerEntered", &Queue_ShieldReceiver::WorkerEntered)
        .Operation("WorkerExited", &Queue_ShieldReceiver::WorkerExited)
        .Operation("CashierEntered", &Queue_ShieldReceiver::CashierEntered)
        .Operation("CashierExited", &Queue_ShieldReceiver::CashierExited);
}

void Queue_ShieldReceiver::Awake() {
    Base::Awake();
    _workers.clear();
    _cashiers.clear();
    // Bound to Awake and OnDestroy rather than to enabling, so the pause keeps following the
    // counter while this component is switched off.
    ListenToCounter(true);
}

void Queue_ShieldReceiver::OnDestroy() {
    ListenToCounter(false);
}

// _listenedCounter remembers which stack was subscribed to, so the handlers come off that same
// stack even if _receiveStack points elsewhere by then. It is emptied afterwards, which makes a
// second call with false do nothing.
void Queue_ShieldReceiver::ListenToCounter(bool on) {
    if (on) {
        ShieldObjectStack* counter = _receiveStack.Get();
        if (!counter) return;
        // Both events can change the answer of CanServe: giving a shield away may leave none, and
        // one that has finished arriving may become free to hand out.
        counter->OnGiveObject().Subscribe(this, &Queue_ShieldReceiver::CounterChanged);
        counter->OnObjectReceiveComplete().Subscribe(this, &Queue_ShieldReceiver::CounterChanged);
        _listenedCounter.Reset(counter);
    } else if (ShieldObjectStack* counter = _listenedCounter.Get()) {
        counter->OnGiveObject().Unsubscribe(this, &Queue_ShieldReceiver::CounterChanged);
        counter->OnObjectReceiveComplete().Unsubscribe(this, &Queue_ShieldReceiver::CounterChanged);
        _listenedCounter.Reset();
    }
}

void Queue_ShieldReceiver::OnEnable() {
    ZoneMembers::Listen(_workerTrigger.Get(), this, &Queue_ShieldReceiver::WorkerEntered,
                        &Queue_ShieldReceiver::WorkerExited, true);
    ZoneMembers::Listen(_cashierTrigger.Get(), this, &Queue_ShieldReceiver::CashierEntered,
                        &Queue_ShieldReceiver::CashierExited, true);
}

void Queue_ShieldReceiver::OnDisable() {
    ZoneMembers::Listen(_workerTrigger.Get(), this, &Queue_ShieldReceiver::WorkerEntered,
                        &Queue_ShieldReceiver::WorkerExited, false);
    ZoneMembers::Listen(_cashierTrigger.Get(), this, &Queue_ShieldReceiver::CashierEntered,
                        &Queue_ShieldReceiver::CashierExited, false);
}

// All three values are set before each act, because the cashier in the zone may have changed since
// the last policeman was served.
void Queue_ShieldReceiver::OnBeforeCurrentActorActs() {
    if (Actor_ShieldReceiver* actor = CurrentActor()) {
        actor->SetMoneyStack(_moneyStack.Get());
        actor->SetShieldStack(_receiveStack.Get());
        actor->SetServedByStaff(HiredCashierServes());
    }
}

// Looks for a Cashier component beside the Worker_Cashier marker that put the character on the
// list; a character with the marker alone does not count. One match is enough.
bool Queue_ShieldReceiver::HiredCashierServes() const {
    for (const auto& c : _cashiers)
        if (c && c->GetSceneObject().GetComponent<Cashier>()) return true;
    return false;
}

// No pause check here, unlike for cashiers: a carrier affects the line only through the shields he
// brings, and the counter's own events report those.
void Queue_ShieldReceiver::WorkerEntered(platform::SceneObject* worker) {
    ZoneMembers::Enter(_workers, worker);
}
void Queue_ShieldReceiver::WorkerExited(platform::SceneObject* worker) {
    ZoneMembers::Exit(_workers, worker);
}

void Queue_ShieldReceiver::CashierEntered(platform::SceneObject* cashier) {
    ZoneMembers::Enter(_cashiers, cashier);
    CheckPause();
}

void Queue_ShieldReceiver::CashierExited(platform::SceneObject* cashier) {
    ZoneMembers::Exit(_cashiers, cashier);
    CheckPause();
}

bool Queue_ShieldReceiver::StaffHasRestoredShield(
    const platform::Ref<Worker_RestoredShieldCollector>& staff) {
    return staff && staff->HasRestoredShield();
}

bool Queue_ShieldReceiver::CompareStaffs(const platform::Ref<Worker_RestoredShieldCollector>& staff1,
                                         const platform::Ref<Worker_RestoredShieldCollector>& staff2) {
    return ShieldCarrierRules::HigherPriority(staff1, staff2);
}

// The timer restarts only after a shield has moved. While there is nothing to move it stays run
// out, so the first shield to turn up goes at once. The overshoot is dropped: with an interval of
// 1, a timer at 0.02 and a frame of 0.05, it reaches -0.03 and restarts at 1, not 0.97.
void Queue_ShieldReceiver::Update() {
    _time -= platform::Time::DeltaTime();
    if (_time > 0) return;
    ShieldObjectStack* counter = _receiveStack.Get();
    if (!counter) return;
    auto best = ListExtensions::ChooseBest(_workers, StaffHasRestoredShield, CompareStaffs);
    Worker_RestoredShieldCollector* staff = best ? best->Get() : nullptr;
    if (!staff) return;
    ShieldObjectStack* carried = staff->ShieldStack();
    // Searches from the end of the stack, so a restored shield is found even with broken ones
    // after it.
    const int index = ObjectStackExtensions::FindLastIndex(*carried, ShieldCarrierRules::IsRestored);
    if (index < 0) return;
    counter->ReceiveObject(carried->GetObject(index));
    GameplayEvents::Get().OnShieldDelivered.Invoke();
    _time = _receiveInterval;
}

// A shield still animating does not count as ready, so a counter whose shields are all in motion
// cannot serve yet. Cashier references that have gone empty are not counted either.
bool Queue_ShieldReceiver::CanServe() const {
    bool anyCashier = false;
    for (const auto& c : _cashiers) anyCashier |= static_cast<bool>(c);
    if (!anyCashier) return false;
    const ShieldObjectStack* counter = _receiveStack.Get();
    return counter && ObjectStackExtensions::FindLastIndex(*counter, ShieldCarrierRules::IsFree) >= 0;
}

void Queue_ShieldReceiver::CheckPause() {
    SetIsPaused(!CanServe());
}
