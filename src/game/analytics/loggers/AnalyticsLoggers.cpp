/*
 * Turns gameplay callbacks into calls on EventsManager. A logger attaches itself in Awake or
 * OnEnable, its handler works out the figures when the callback arrives, and the manager is looked
 * up at that moment, so a missing one costs the event but not the logger's own bookkeeping. Most
 * handlers report at once; the spending, player state and tutorial loggers also keep state between
 * frames and rely on Update to advance it. The first-appearance logger differs in that it goes
 * through the saved unlock record instead of the manager.
 */
#include "game/analytics/loggers/AnalyticsLoggers.h"

#include "game/analytics/EventsManager.h"
#include "game/analytics/EventsStructure.h"
#include "game/analytics/loggers/AnalyticsMeasurements.h"
#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/UnlockableObject.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyResource.h"
#include "game/vehicles/PrisonerResourceLevelHandler.h"
#include "platform/core/Time.h"

namespace {

// A logger whose watched component is missing cannot listen to anything: the scene must give it one.
void ReportMissing(const platform::Behaviour& logger, const char* logName, const char* watched) {
    // The scene object goes along with the message so that the log entry can be tied to the object
    // that lacks the component.
    KelvoLogger::Error(
        std::string(logName) + " needs a " + watched + " on its own object; it reports nothing",
        &logger.GetSceneObject());
}

}  // namespace

// ---- Destroyed enemy cars ------------------------------------------------------------------------

void Analytics_BadCarDestroyLogger::Describe(platform::TypeBuilder<Analytics_BadCarDestroyLogger>& t) {
    t.Field("_handlerTemplate", &Analytics_BadCarDestroyLogger::_handlerTemplate, platform::Required);
}

// The event is a static member of EnemyCar, so one logger hears every car that raises it. Two
// enabled loggers would report the same destruction twice.
void Analytics_BadCarDestroyLogger::OnEnable() {
    EnemyCar::OnEnemyCarDeath.Subscribe(this, &Analytics_BadCarDestroyLogger::HandleDeath);
}

void Analytics_BadCarDestroyLogger::OnDisable() {
    EnemyCar::OnEnemyCarDeath.Unsubscribe(this, &Analytics_BadCarDestroyLogger::HandleDeath);
}

void Analytics_BadCarDestroyLogger::HandleDeath(EnemyCar* car) {
    if (!car) return;
    // The count is the car's own figure, so it is still reported when the experience lookup below
    // fails.
    const int n = car->EnemyAmount();
    // A car whose criminals' level has no record would index past the table: the experience is then
    // unknown, and a made-up figure would be worse than none, so the destruction is reported with 0.
    int xpPerCriminal = 0;
    const PrisonerResourceLevelHandler* handler = _handlerTemplate.Get();
    // Levels count from 1 and the table from 0: level 2 reads record 1. With 5 criminals and 10 XP
    // in that record, the event carries 50 and 5.
    const int index = car->EnemyLevel() - 1;
    // The lower bound matters as much as the upper: level 0 gives index -1, which the cast to
    // size_t would turn into a huge position.
    if (handler && index >= 0 && index < static_cast<int>(handler->PrisonerLevelXpMapping().size())) {
        xpPerCriminal = handler->PrisonerLevelXpMapping()[static_cast<size_t>(index)].XP;
    } else {
        // Also reached when the template reference is empty, not only when the level is out of
        // range.
        KelvoLogger::Error("Analytics_BadCarDestroyLogger: no experience record for criminal level " +
                               std::to_string(car->EnemyLevel()) + " in _handlerTemplate; reported with 0",
                           &GetSceneObject());
    }
    const int xp = n * xpPerCriminal;
    KelvoLogger::Message("Logging XP:" + std::to_string(xp) + " Enemies:" + std::to_string(n));
    if (EventsManager* events = EventsManager::instance()) events->EventBadCarDestroyed(xp, n);
}

// ---- Car upgrades --------------------------------------------------------------------------------

void Analytics_CarEventLogger::Describe(platform::TypeBuilder<Analytics_CarEventLogger>& t) {
    // The string repeats the member's spelling exactly. It is the name the type registry knows the
    // field by, so renaming the member does not change it.
    t.Field("upgradeSytstem", &Analytics_CarEventLogger::upgradeSytstem, platform::Required)
        .Field("_logNames", &Analytics_CarEventLogger::_logNames);
}

// A linear search in which the first entry for a stat wins, so a later duplicate has no effect.
// With the entry ("car_capacity", "capacity_upgrade"), step 2 of that stat becomes
// "_car/capacity_upgrade2".
std::string Analytics_CarEventLogger::LogNameOf(const std::string& statId) const {
    for (const LogName& entry : _logNames)
        if (entry._statId == statId) return entry._logName;
    // Without an entry the same step would go out as "_car/car_capacity2".
    return statId;
}

void Analytics_CarEventLogger::Awake() {
    StatSystem::StatUpgradeSystem* system = upgradeSytstem.Get();
    if (!system) return;
    // The system is an asset that outlives the scene: the subscriptions lapse with this logger.
    for (StatSystem::StatUpgradeSystem::StatUpgradeData& data : system->Upgrades()) {
        // The callback keeps this pointer into the system's own list, so the records must not move
        // or be removed while the subscription lives.
        StatSystem::StatUpgradeSystem::StatUpgradeData* record = &data;
        // The name and the step are read when the callback runs, not here, so the event carries
        // whatever CurrentUpgradeIndex() returns while OnUpgrade is being raised.
        data.OnUpgrade.Subscribe(this, record, [this, record] {
            if (EventsManager* events = EventsManager::instance())
                events->EventObjectBought(EventsStructure::Progression::Car::FormatUpgrade(
                    LogNameOf(record->Id()), record->CurrentUpgradeIndex()));
        });
    }
}

// ---- Level-ups -----------------------------------------------------------------------------------

void Analytics_LevelUpEventLogger::OnEnable() {
    // If the events object does not exist yet, nothing is subscribed, and the next attempt comes
    // only when this logger is enabled again.
    if (GameplayEvents* events = GameplayEvents::TryGet())
        events->OnLevelUp.Subscribe(this, &Analytics_LevelUpEventLogger::HandleLevelUp);
}

void Analytics_LevelUpEventLogger::OnDisable() {
    // TryGet is checked here too, since the events object may already be gone when a scene is torn
    // down.
    if (GameplayEvents* events = GameplayEvents::TryGet())
        events->OnLevelUp.Unsubscribe(this, &Analytics_LevelUpEventLogger::HandleLevelUp);
}

void Analytics_LevelUpEventLogger::HandleLevelUp(int levelIndex) {
    // The index counts from 0, so index 0 is reported as level 1.
    if (EventsManager* events = EventsManager::instance()) events->EventLevelUp(levelIndex + 1);
}

// ---- Money earned --------------------------------------------------------------------------------

void Analytics_MoneyEarnLogger::Awake() {
    // Asks for the stack's base type, so any pile derived from it will do.
    auto* stack = GetSceneObject().GetComponent<ObjectStackBase<Demo_MoneyObject>>();
    if (!stack) return ReportMissing(*this, "Analytics_MoneyEarnLogger", "money pile");
    stack->OnGiveObjects().Subscribe(this, &Analytics_MoneyEarnLogger::HandleGiveObjects);
}

void Analytics_MoneyEarnLogger::HandleGiveObjects(const std::vector<Demo_MoneyObject*>& notes) {
    // Summed in 64 bits so that a large pile of notes does not overflow an int. Null entries are
    // skipped: notes of 5, null and 10 give 15.
    std::int64_t sum = 0;
    for (const Demo_MoneyObject* note : notes)
        if (note) sum += note->Value();
    // The pile raises its hand-over also when it was empty: nothing was earned then.
    if (sum == 0) return;
    if (EventsManager* events = EventsManager::instance()) events->EventGetMoney(_logId, sum);
}

// ---- Purchases -----------------------------------------------------------------------------------

void Analytics_ObjectBoughtEventLogger::Awake() {
    auto* pad = GetSceneObject().GetComponent<Demo_MoneyCollector>();
    if (!pad) return ReportMissing(*this, "Analytics_ObjectBoughtEventLogger", "Demo_MoneyCollector");
    // Subscribed once in Awake with no matching OnDisable, so switching this logger off does not
    // by itself end the subscription.
    pad->OnCollectCompleted().Subscribe(this, &Analytics_ObjectBoughtEventLogger::HandleCollectCompleted);
}

void Analytics_ObjectBoughtEventLogger::HandleCollectCompleted() {
    if (EventsManager* events = EventsManager::instance()) events->EventObjectBought(_logId);
}

// ---- First appearance ----------------------------------------------------------------------------

void Analytics_ObjectFirstTimeAppearEventLogger::OnEnable() {
    // Runs on every enable and passes the same id each time; telling the first appearance from
    // later ones is left to the record.
    if (Analytics_UnlockLogSaveManager* record = Analytics_UnlockLogSaveManager::Instance())
        record->LogUnlockEvent(_logId);
}

// ---- Unlocks -------------------------------------------------------------------------------------

void Analytics_ObjectUnlockEventLogger::Awake() {
    auto* unlockable = GetSceneObject().GetComponent<UnlockableObject>();
    if (!unlockable) return ReportMissing(*this, "Analytics_ObjectUnlockEventLogger", "UnlockableObject");
    unlockable->OnUnlocked_Runtime.AddListener(this, &Analytics_ObjectUnlockEventLogger::HandleUnlocked);
}

void Analytics_ObjectUnlockEventLogger::HandleUnlocked() {
    EventsManager* events = EventsManager::instance();
    if (!events) return;
    // Anything other than Buy counts as an unlock, including a number in the data that matches
    // neither enumerator.
    if (_eventType == AnalyticsEventType::Buy)
        events->EventObjectBought(_logId);
    else
        events->EventObjectUnlocked(_logId);
}

// ---- On foot or in the car -----------------------------------------------------------------------

void Analytics_PlayerStateLogger::Describe(platform::TypeBuilder<Analytics_PlayerStateLogger>& t) {
    t.Field("_playerCar", &Analytics_PlayerStateLogger::_playerCar, platform::Required);
}

void Analytics_PlayerStateLogger::OnEnable() {
    if (Car* car = _playerCar.Get()) {
        car->OnDriverEnter.AddListener(this, &Analytics_PlayerStateLogger::HandleDriverEnter);
        car->OnDriverExit.AddListener(this, &Analytics_PlayerStateLogger::HandleDriverExit);
        // Set only after both listeners are on, so a non-null value means there is something for
        // OnDisable to remove.
        _listened.Reset(car);
    }
}

void Analytics_PlayerStateLogger::OnDisable() {
    if (Car* car = _listened.Get()) {
        car->OnDriverEnter.RemoveListener(this, &Analytics_PlayerStateLogger::HandleDriverEnter);
        car->OnDriverExit.RemoveListener(this, &Analytics_PlayerStateLogger::HandleDriverExit);
    }
    // Cleared so that a further disable finds no car and removes nothing twice.
    _listened.Reset(nullptr);
}

void Analytics_PlayerStateLogger::Update() {
    // Enabling and disabling leave this total alone; it goes back to zero when the driver gets in
    // or out.
    _currentStateTime += platform::Time::DeltaTime();
}

void Analytics_PlayerStateLogger::HandleDriverEnter() {
    if (EventsManager* events = EventsManager::instance()) {
        // After 12.5 seconds on foot, getting in sends "car" with 0 and then "foot" with 12.5.
        events->EventPlayerState(EventsStructure::PlayerState::Car, 0);
        events->EventPlayerState(EventsStructure::PlayerState::Foot, _currentStateTime);
    }
    // Must follow the report, which still needs the old time. It runs without an events manager
    // too, so the time on foot is not later counted as driving.
    ResetCurrentStateTime();
}

void Analytics_PlayerStateLogger::HandleDriverExit() {
    if (EventsManager* events = EventsManager::instance()) {
        events->EventPlayerState(EventsStructure::PlayerState::Foot, 0);
        events->EventPlayerState(EventsStructure::PlayerState::Car, _currentStateTime);
    }
    // Starts the count for walking from zero, as HandleDriverEnter does for driving.
    ResetCurrentStateTime();
}

// ---- Money spent ---------------------------------------------------------------------------------

void Analytics_ResourceSpendLogger::Awake() {
    _timer = _delay;
    auto* pad = GetSceneObject().GetComponent<Demo_MoneyCollector>();
    if (!pad) return ReportMissing(*this, "Analytics_ResourceSpendLogger", "Demo_MoneyCollector");
    pad->OnValueReceived().Subscribe(this, &Analytics_ResourceSpendLogger::HandleValueReceived);
}

void Analytics_ResourceSpendLogger::HandleValueReceived(int value) {
    // Each payment adds to the total and restarts the wait. With a delay of 2, payments of 10 at 0
    // s and 10 at 1.5 s go out as one event of 20 at about 3.5 s.
    _totalValue += value;
    _timer = _delay;
}

void Analytics_ResourceSpendLogger::Update() {
    _timer -= platform::Time::DeltaTime();
    // The timer keeps falling below zero while nobody pays, so the total is tested as well;
    // otherwise an idle pad would send an empty event every frame.
    if (_timer <= 0 && _totalValue > 0) LogEvent();
}

// A pad switched off (bought, or the scene ending) sends what it was still holding back.
void Analytics_ResourceSpendLogger::OnDisable() {
    if (_totalValue > 0) LogEvent();
}

void Analytics_ResourceSpendLogger::LogEvent() {
    if (EventsManager* events = EventsManager::instance()) events->EventSpendMoney(_logId, _totalValue);
    // Clearing the total keeps OnDisable from sending the same money again after Update has.
    // Without an events manager the amount is dropped, not held for later.
    _totalValue = 0;
    _timer = _delay;
}

// ---- Tutorial steps ------------------------------------------------------------------------------

void Analytics_TutorialTargetCompleteEventLogger::Awake() {
    auto* target = GetSceneObject().GetComponent<TutorialTargetBase>();
    if (!target)
        return ReportMissing(*this, "Analytics_TutorialTargetCompleteEventLogger", "tutorial target");
    _target.Reset(target);
    // A start can be noticed here or in Update, whichever comes first; _startReported keeps the
    // second from repeating it.
    target->Activated.AddListener(this, &Analytics_TutorialTargetCompleteEventLogger::HandleActivated);
    target->Completed.AddListener(this, &Analytics_TutorialTargetCompleteEventLogger::HandleCompleted);
}

void Analytics_TutorialTargetCompleteEventLogger::Update() {
    const TutorialTargetBase* target = _target.Get();
    if (!target) return;
    // Seeing the target inactive re-arms the flag, so a step that is activated again reports a new
    // start.
    if (!target->IsActive())
        _startReported = false;
    else if (!_startReported)
        ReportStarted();
}

void Analytics_TutorialTargetCompleteEventLogger::ReportStarted() {
    // Raised before the event is sent, and even when there is no manager, so Update does not try
    // again each frame.
    _startReported = true;
    if (EventsManager* events = EventsManager::instance()) events->EventTutorialStepStarted(_logId);
}

void Analytics_TutorialTargetCompleteEventLogger::HandleActivated() {
    if (!_startReported) ReportStarted();
}

// A target done in the frame it was activated is still active here (the step moves on after its
// listeners): its start goes out first, so no completed step lacks its start.
void Analytics_TutorialTargetCompleteEventLogger::HandleCompleted() {
    // A target that is already inactive gets no late start here; only its completion is sent.
    if (const TutorialTargetBase* target = _target.Get(); target && target->IsActive() && !_startReported)
        ReportStarted();
    if (EventsManager* events = EventsManager::instance()) events->EventTutorialStepCompleted(_logId);
}
