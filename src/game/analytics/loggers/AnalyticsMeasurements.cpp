/*
 * Turns running game state into analytics events through the events manager, which is looked up at
 * each use and may be absent. Unlocks are checked against a map that is loaded in Awake and handed
 * back to the save system whenever an upload is announced. Idle and active states come from timing
 * how long the controller's move intensity stays at zero, and frame rates from counting frames
 * against summed game time.
 */
#include "game/analytics/loggers/AnalyticsMeasurements.h"

#include "game/analytics/EventsManager.h"
#include "game/analytics/EventsStructure.h"
#include "game/foundation/KelvoLogger.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Time.h"

// ---- Reported unlocks ----------------------------------------------------------------------------

void to_json(SaveJson::Json& j, const AnalyticsUnlockSaveData& d) {
    j = SaveJson::Json::object();
    // The inner object is made even when there is nothing to store, so an empty record is written
    // as {"Unlocks": {}}.
    j["Unlocks"] = SaveJson::Json::object();
    for (const auto& [path, reported] : d.Unlocks) j["Unlocks"][path] = reported;
}

// An entry that is not a flag is dropped (with a note): at worst that unlock is reported once more.
void from_json(const SaveJson::Json& j, AnalyticsUnlockSaveData& d) {
    SaveJson::ExpectObject(j, "AnalyticsUnlockSaveData");
    // Cleared before the early returns below, so a missing, null or malformed map leaves no
    // entries from an earlier load.
    d.Unlocks.clear();
    const auto unlocks = j.find("Unlocks");
    if (unlocks == j.end() || unlocks->is_null()) return;
    if (!unlocks->is_object()) {
        SaveJson::ReportDropped("AnalyticsUnlockSaveData.Unlocks is not an object");
        return;
    }
    for (const auto& [path, reported] : unlocks->items()) {
        if (reported.is_boolean())
            d.Unlocks[path] = reported.get<bool>();
        else
            SaveJson::ReportDropped("AnalyticsUnlockSaveData.Unlocks[\"" + path + "\"] is not a flag");
    }
}

void Analytics_UnlockLogSaveManager::Awake() {
    Singleton::Awake();
    // Asked only after the base Awake has run; a duplicate that did not become the registered
    // instance loads nothing and, by the same test in Start, never subscribes.
    if (!IsRegisteredInstance()) return;
    Load();
}

void Analytics_UnlockLogSaveManager::Start() {
    // The flag keeps a repeated Start from subscribing twice, and tells OnDestroy whether there is
    // anything to undo.
    if (!IsRegisteredInstance() || _subscribed || !SaveManager::Instance()) return;
    SaveManager::OnUpload.Subscribe(this, &Analytics_UnlockLogSaveManager::Save);
    _subscribed = true;
}

void Analytics_UnlockLogSaveManager::OnDestroy() {
    if (_subscribed) SaveManager::OnUpload.Unsubscribe(this, &Analytics_UnlockLogSaveManager::Save);
    _subscribed = false;
}

void Analytics_UnlockLogSaveManager::Load() {
    _saveData = SaveManager::Download<AnalyticsUnlockSaveData>(SAVE_KEY);
}

void Analytics_UnlockLogSaveManager::Save() {
    SaveManager::Upload(SAVE_KEY, _saveData);
}

void Analytics_UnlockLogSaveManager::LogUnlockEvent(const std::string& eventId) {
    const auto found = _saveData.Unlocks.find(eventId);
    // An entry stored as false counts as not yet reported, the same as a missing one.
    if (found != _saveData.Unlocks.end() && found->second) return;
    // Without an events manager nothing went out: the entry stays open, to be reported when one runs.
    EventsManager* events = EventsManager::instance();
    if (!events) return;
    events->EventObjectUnlocked(eventId);
    // Marked in memory only; the mark reaches the save system when OnUpload next calls Save.
    _saveData.Unlocks[eventId] = true;
}

// ---- Idle and active -----------------------------------------------------------------------------

void PlayerStateEventCaller::Describe(platform::TypeBuilder<PlayerStateEventCaller>& t) {
    t.Field("_controller", &PlayerStateEventCaller::_controller, platform::Required)
        .Field("_logTimeThreshold", &PlayerStateEventCaller::_logTimeThreshold);
}

void PlayerStateEventCaller::Update() {
    const CharacterControllerDirection* controller = _controller.Get();
    // The state is settled before this frame's time is added, so the frame in which the officer
    // stops or starts counts towards the new state. A missing controller counts as standing still.
    UpdateState(controller && controller->MoveIntensity() > 0);
    _currentStateTime += platform::Time::DeltaTime();
}

void PlayerStateEventCaller::SetCurrentState(bool moving) {
    if (moving == _currentState) return;
    // Must come before the reset below, because _currentStateTime still holds the length of the
    // stop that is ending. With a threshold of 10, moving after 12 seconds sends Active, after 4
    // seconds nothing.
    if (moving && _currentStateTime > _logTimeThreshold)
        if (EventsManager* events = EventsManager::instance())
            events->EventPlayerState(EventsStructure::PlayerState::Active, 0);
    _currentStateTime = 0;
    _currentState = moving;
    _alreadyLoggedCurrentState = false;
}

void PlayerStateEventCaller::UpdateState(bool moving) {
    SetCurrentState(moving);
    // Idle goes out once per stop, in the first update that finds more than the threshold already
    // counted; exactly 10 is not enough.
    if (_currentState || _alreadyLoggedCurrentState || _currentStateTime <= _logTimeThreshold) return;
    if (EventsManager* events = EventsManager::instance())
        events->EventPlayerState(EventsStructure::PlayerState::Idle, 0);
    _alreadyLoggedCurrentState = true;
}

// ---- Frame-rate samples --------------------------------------------------------------------------

void FpsEventLoger::Update() {
    // Example: 31 frames adding up to 0.51 seconds give 60.78, sent as 60 since the cast cuts off
    // the fraction.
    _frameCount += 1;
    _deltaTimeSum += platform::Time::DeltaTime();
    if (_deltaTimeSum < _fpsUpdateInterval) return;
    // Without a manager the sample is dropped; the counting starts over either way.
    if (EventsManager* events = EventsManager::instance())
        events->LogFps(static_cast<int>(static_cast<float>(_frameCount) / _deltaTimeSum));
    _frameCount = 0;
    _deltaTimeSum = 0;
}
