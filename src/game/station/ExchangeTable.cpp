/*
 * Runs the shield exchange as one endless routine between two zones that poll every frame. The
 * drop zone fills the input stack, the work routine takes shields from it one by one and passes
 * them on restored, and the pick-up zone empties the output stack. They meet only at the stacks,
 * apart from the drop zone reading the table's capacity. Each zone keeps its own list of carriers
 * and its own timer, while the routine waits on a stack event when it finds nothing to take. The
 * routine starts only if both stacks and the work point are set.
 */
#include "game/station/ExchangeTable.h"

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ListExtensions.h"
#include "game/station/AssistantManager.h"
#include "platform/core/Time.h"

// The three required references are the ones Start refuses to run without. The animator may stay
// empty, as the work routine tests it before each use.
void ExchangeTable::Describe(platform::TypeBuilder<ExchangeTable>& t) {
    // A table of capacity 0 takes no shield, and the station's work stops there; it may still be meant
    // when the table's level handler sets the capacity as the table starts.
    t.Field("_maxBrokenShield", &ExchangeTable::_maxBrokenShield, platform::FieldRange{0, 10000})
        .Field("_brokenShields", &ExchangeTable::_brokenShields, platform::Required)
        .Field("_restoredShields", &ExchangeTable::_restoredShields, platform::Required)
        .Field("_workerAnimator", &ExchangeTable::_workerAnimator)
        .Field("_clothesChangePoint", &ExchangeTable::_clothesChangePoint, platform::Required)
        .Field("_pickAnimation", &ExchangeTable::_pickAnimation)
        .Field("_exchangeTime", &ExchangeTable::_exchangeTime)
        .Field("PickPoint", &ExchangeTable::_pickPoint)
        .Field("DropPoint", &ExchangeTable::_dropPoint)
        .Field("OnExchangeBegin", &ExchangeTable::OnExchangeBegin)
        .Field("OnExchangeEnd", &ExchangeTable::OnExchangeEnd)
        .Field("_blueStackReceivedObject", &ExchangeTable::_blueStackReceivedObject)
        .Field("OnStateChanged", &ExchangeTable::OnStateChanged)
        .Operation("AddCapacity", &ExchangeTable::AddCapacity)
        .Validate([](const ExchangeTable& table, platform::Validation& v) {
            if (table.MaxBrokenShield() == 0)
                v.Warning("_maxBrokenShield",
                          "a table of capacity 0 takes no shields until its level sets one");
        });
}

// Lowering the capacity removes nothing from the stack; it only keeps the drop zone from adding
// more. With 6 shields on the table and a new capacity of 4, the zone takes the next one once 3
// are left.
void ExchangeTable::SetMaxBrokenShield(int capacity) {
    _maxBrokenShield = capacity;
    OnStateChanged.Invoke();
}

int ExchangeTable::CurrentShieldAmount() const {
    const ShieldObjectStack* stack = _brokenShields.Get();
    return stack ? stack->ObjectCount() : 0;
}

void ExchangeTable::OnEnable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->RegisterExchangeTable(this);
}

void ExchangeTable::OnDisable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->UnregisterExchangeTable(this);
}

// Without a stack or the work point, neither the change events nor the work routine are set up,
// and a later assignment does not start them.
void ExchangeTable::Start() {
    ShieldObjectStack* input = _brokenShields.Get();
    if (!input || !_restoredShields || !_clothesChangePoint) {
        KelvoLogger::Warning("The exchange table needs its two stacks and a work point.", &GetSceneObject());
        return;
    }
    input->OnObjectReceiveComplete().Subscribe(this, &ExchangeTable::HandleStackChanged);
    input->OnGiveObject().Subscribe(this, &ExchangeTable::HandleStackChanged);
    StartRoutine(WorkRoutine());
}

// Ends one wait of the work routine. It unsubscribes itself because the routine subscribes anew
// for each wait; otherwise the subscriptions would pile up.
void ExchangeTable::OnBrokenShieldAdded(ShieldObject*) {
    if (ShieldObjectStack* input = _brokenShields.Get())
        input->OnObjectReceiveComplete().Unsubscribe(this, &ExchangeTable::OnBrokenShieldAdded);
    _blueStackReceivedObject = true;
}

void ExchangeTable::HandleStackChanged(ShieldObject*) {
    OnStateChanged.Invoke();
}

platform::Routine ExchangeTable::WorkRoutine() {
    // Built once, so a change of _exchangeTime after the routine has started has no effect on it.
    const platform::WaitSeconds working{_exchangeTime};
    for (;;) {
        ShieldObjectStack* input = _brokenShields.Get();
        if (!input) co_return;
        if (ObjectStackExtensions::FindLastIndex(*input, ShieldCarrierRules::IsFree) < 0) {
            // The flag is cleared before subscribing: a value left from the previous wait would
            // end this one at once, and clearing it later could wipe out a delivery.
            _blueStackReceivedObject = false;
            input->OnObjectReceiveComplete().Subscribe(this, &ExchangeTable::OnBrokenShieldAdded);
            co_await platform::WaitUntil([this] { return _blueStackReceivedObject; });
            // The stack is fetched again because it may have gone during the wait; in that case
            // the routine ends for good.
            input = _brokenShields.Get();
            if (!input) co_return;
        }
        const int index = ObjectStackExtensions::FindLastIndex(*input, ShieldCarrierRules::IsFree);
        if (index < 0) continue;  // it was taken again meanwhile: wait for the next one
        // Held as a reference rather than a plain pointer, since the shield may disappear during
        // the waits below.
        platform::Ref<ShieldObject> shield(input->GetObject(index));
        platform::Transform* workPoint = _clothesChangePoint.Get();
        if (!shield || !workPoint) continue;

        // The parent is set first because the move's target is local: zero then means the work
        // point itself.
        shield->Transform().SetParent(workPoint, true);
        shield->BeginAnimation(_pickAnimation.CreateLocalMoveSequence(
                                   shield->Transform(), platform::Vec3(0.0f), platform::Vec3(0.0f)),
                               {});
        // Only one frame is waited for, not the end of the move, so the working time runs while
        // the shield may still be travelling.
        co_await platform::NextFrame{};

        OnExchangeBegin.Invoke();
        if (platform::Animator* animator = _workerAnimator.Get()) animator->SetBool("working", true);
        co_await working;

        if (platform::Animator* animator = _workerAnimator.Get()) animator->SetBool("working", false);
        // If the shield is gone, nothing is repaired or delivered, but the animator is still
        // switched off and OnExchangeEnd still follows OnExchangeBegin.
        if (ShieldObject* done = shield.Get()) {
            // The state changes before the handover, so the output stack receives a shield that is
            // already restored.
            done->SetState(ShieldObject::ShieldState::Restored);
            GameplayEvents::Get().OnShieldRepaired.Invoke();
            if (ShieldObjectStack* output = _restoredShields.Get()) output->ReceiveObject(done);
        }
        OnExchangeEnd.Invoke();
    }
}

void ExchangeTable_BrokenShieldCollector::Describe(
    platform::TypeBuilder<ExchangeTable_BrokenShieldCollector>& t) {
    t.Field("_trigger", &ExchangeTable_BrokenShieldCollector::_trigger)
        .Field("_pickInterval", &ExchangeTable_BrokenShieldCollector::_pickInterval)
        .Field("_exchangeTable", &ExchangeTable_BrokenShieldCollector::_exchangeTable)
        .Field("_brokenShieldStack", &ExchangeTable_BrokenShieldCollector::_brokenShieldStack,
               platform::Required)
        .Field("_time", &ExchangeTable_BrokenShieldCollector::_time)
        .Operation("ResetTime", &ExchangeTable_BrokenShieldCollector::ResetTime)
        .Operation("OnPickerEnteredTrigger", &ExchangeTable_BrokenShieldCollector::OnPickerEnteredTrigger)
        .Operation("OnPickerExitedTrigger", &ExchangeTable_BrokenShieldCollector::OnPickerExitedTrigger);
}

void ExchangeTable_BrokenShieldCollector::OnEnable() {
    ZoneMembers::Listen(_trigger.Get(), this, &ExchangeTable_BrokenShieldCollector::OnPickerEnteredTrigger,
                        &ExchangeTable_BrokenShieldCollector::OnPickerExitedTrigger, true);
}

void ExchangeTable_BrokenShieldCollector::OnDisable() {
    ZoneMembers::Listen(_trigger.Get(), this, &ExchangeTable_BrokenShieldCollector::OnPickerEnteredTrigger,
                        &ExchangeTable_BrokenShieldCollector::OnPickerExitedTrigger, false);
}

void ExchangeTable_BrokenShieldCollector::OnPickerEnteredTrigger(platform::SceneObject* pickerObject) {
    ZoneMembers::Enter(_enteredCollectors, pickerObject);
}

void ExchangeTable_BrokenShieldCollector::OnPickerExitedTrigger(platform::SceneObject* pickerObject) {
    ZoneMembers::Exit(_enteredCollectors, pickerObject);
}

// Filter for ChooseBest; an empty reference is turned down before the worker is asked anything.
bool ExchangeTable_BrokenShieldCollector::WorkerHasObject(
    const platform::Ref<Worker_BrokenShieldCollector>& worker) {
    return worker && worker->HasBrokenShieldOnStack();
}

bool ExchangeTable_BrokenShieldCollector::CompareCollectors(
    const platform::Ref<Worker_BrokenShieldCollector>& collector1,
    const platform::Ref<Worker_BrokenShieldCollector>& collector2) {
    return ShieldCarrierRules::HigherPriority(collector1, collector2);
}

// Carriers without a broken shield are filtered out, so one with a high priority and nothing to
// give does not hold up the others. Null if nobody qualifies.
Worker_BrokenShieldCollector* ExchangeTable_BrokenShieldCollector::GetPrioritizedWorker() const {
    auto best = ListExtensions::ChooseBest(_enteredCollectors, WorkerHasObject, CompareCollectors);
    return best ? best->Get() : nullptr;
}

// The timer is set again only by a transfer, so an idle zone tries every frame and serves a new
// carrier without delay. Overshoot is not carried over: with an interval of 0.2 and frames of
// 0.125 s, _time goes to 0.075, then to -0.05, and shields pass every 0.25 s.
void ExchangeTable_BrokenShieldCollector::Update() {
    _time -= platform::Time::DeltaTime();
    if (_time > 0) return;
    PutObjectOnStack();
}

// The limit comes from the table but is checked against this zone's own stack reference, so both
// must name the same stack. Each early return leaves the timer spent, and the next frame tries
// again.
void ExchangeTable_BrokenShieldCollector::PutObjectOnStack() {
    ShieldObjectStack* target = _brokenShieldStack.Get();
    const ExchangeTable* table = _exchangeTable.Get();
    if (!target || !table) return;
    if (target->ObjectCount() >= table->MaxBrokenShield()) return;
    Worker_BrokenShieldCollector* worker = GetPrioritizedWorker();
    if (!worker) return;
    ShieldObjectStack* carried = worker->ShieldStack();
    // Restored shields may lie above the broken ones, so the last broken one is searched for: in
    // broken, broken, restored it is index 1.
    const int index = ObjectStackExtensions::FindLastIndex(*carried, ShieldCarrierRules::IsBroken);
    if (index < 0) return;
    target->ReceiveObject(carried->GetObject(index));
    _time = _pickInterval;
}

void ExchangeTable_RestoredShieldGiver::Describe(
    platform::TypeBuilder<ExchangeTable_RestoredShieldGiver>& t) {
    t.Field("_trigger", &ExchangeTable_RestoredShieldGiver::_trigger)
        .Field("_pickInterval", &ExchangeTable_RestoredShieldGiver::_pickInterval)
        .Field("_restoredStack", &ExchangeTable_RestoredShieldGiver::_restoredStack, platform::Required)
        .Field("_time", &ExchangeTable_RestoredShieldGiver::_time)
        .Operation("ResetTime", &ExchangeTable_RestoredShieldGiver::ResetTime)
        .Operation("OnPickerEnteredTrigger", &ExchangeTable_RestoredShieldGiver::OnPickerEnteredTrigger)
        .Operation("OnPickerExitedTrigger", &ExchangeTable_RestoredShieldGiver::OnPickerExitedTrigger);
}

void ExchangeTable_RestoredShieldGiver::OnEnable() {
    ZoneMembers::Listen(_trigger.Get(), this, &ExchangeTable_RestoredShieldGiver::OnPickerEnteredTrigger,
                        &ExchangeTable_RestoredShieldGiver::OnPickerExitedTrigger, true);
}

void ExchangeTable_RestoredShieldGiver::OnDisable() {
    ZoneMembers::Listen(_trigger.Get(), this, &ExchangeTable_RestoredShieldGiver::OnPickerEnteredTrigger,
                        &ExchangeTable_RestoredShieldGiver::OnPickerExitedTrigger, false);
}

void ExchangeTable_RestoredShieldGiver::OnPickerEnteredTrigger(platform::SceneObject* pickerObject) {
    ZoneMembers::Enter(_enteredCollectors, pickerObject);
}

void ExchangeTable_RestoredShieldGiver::OnPickerExitedTrigger(platform::SceneObject* pickerObject) {
    ZoneMembers::Exit(_enteredCollectors, pickerObject);
}

// Filter for ChooseBest: a carrier with a full stack is passed over, whatever its priority.
bool ExchangeTable_RestoredShieldGiver::CollectorCanCollect(
    const platform::Ref<Worker_RestoredShieldCollector>& collector) {
    return collector && collector->HasSpaceOnStack();
}

bool ExchangeTable_RestoredShieldGiver::ChooseBetterCollector(
    const platform::Ref<Worker_RestoredShieldCollector>& c1,
    const platform::Ref<Worker_RestoredShieldCollector>& c2) {
    return ShieldCarrierRules::HigherPriority(c1, c2);
}

Worker_RestoredShieldCollector* ExchangeTable_RestoredShieldGiver::GetProiritizedCollector() const {
    auto best = ListExtensions::ChooseBest(_enteredCollectors, CollectorCanCollect, ChooseBetterCollector);
    return best ? best->Get() : nullptr;
}

// Same timing as the drop zone, but on a separate timer, so taking and giving do not delay each
// other.
void ExchangeTable_RestoredShieldGiver::Update() {
    _time -= platform::Time::DeltaTime();
    if (_time > 0) return;
    GiveObjectFromStack();
}

void ExchangeTable_RestoredShieldGiver::GiveObjectFromStack() {
    ShieldObjectStack* source = _restoredStack.Get();
    if (!source || !source->HasObject()) return;
    // The collector is chosen before the shield is taken off the stack; the other way round, a
    // shield could be removed with nobody to receive it.
    Worker_RestoredShieldCollector* collector = GetProiritizedCollector();
    if (!collector) return;
    collector->ShieldStack()->ReceiveObject(source->GetObject());
    _time = _pickInterval;
}
