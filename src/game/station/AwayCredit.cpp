/*
 * Turns the gaps between play sessions into a money credit. During play, staff earnings are summed
 * into one entry per minute while Update moves the minutes on, and Rate divides them by the time
 * they cover. Arrive multiplies that rate by the time away, at Start and on each resume, and adds
 * the result to the pending sum, which Collect pays out. All of this state sits in _data, which
 * Load must have filled before Start runs and which Upload writes with each save.
 */
#include "game/station/AwayCredit.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "game/economy/Amounts.h"
#include "game/economy/NumberFormatter.h"
#include "game/economy/Resource.h"
#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/Time.h"
#include "platform/render/TextLabel.h"

namespace {

constexpr double kMinuteSeconds = 60;
// While playing, the save's "last seen" stamp is renewed this often (real seconds), so a run that is
// killed without saving is not later taken for a long absence.
constexpr float kStampSeconds = 30;

int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One clock for the whole program, shared by all AwayCredit objects; null means the system clock.
AwayCredit::Clock fixedClock = nullptr;

}  // namespace

// The member names here and in from_json have to stay the same, or saved values are no longer
// found.
void to_json(SaveJson::Json& j, const AwayCreditData& d) {
    j = SaveJson::Json::object();
    j["lastSeen"] = d.lastSeen;
    j["pending"] = d.pending;
    j["earnedPerMinute"] = d.earnedPerMinute;
    j["currentMinuteSeconds"] = d.currentMinuteSeconds;
}

void from_json(const SaveJson::Json& j, AwayCreditData& d) {
    SaveJson::ExpectObject(j, "AwayCreditData");
    SaveJson::ReadMember(j, "lastSeen", d.lastSeen);
    SaveJson::ReadMember(j, "pending", d.pending);
    // A save without this list leaves the earnings as they were in d, which is empty for a fresh
    // record.
    if (j.contains("earnedPerMinute"))
        SaveJson::ReadNumberList(j["earnedPerMinute"], d.earnedPerMinute, "The staff's earnings per minute");
    SaveJson::ReadMember(j, "currentMinuteSeconds", d.currentMinuteSeconds);
}

void AwayCredit::SetClock(Clock c) {
    fixedClock = c;
}

int64_t AwayCredit::Now() {
    return fixedClock ? fixedClock() : SystemNow();
}

void AwayCredit::Describe(platform::TypeBuilder<AwayCredit>& t) {
    t.Field("_money", &AwayCredit::_money, platform::Required)
        .Field("_hires", &AwayCredit::_hires)
        .Field("_panel", &AwayCredit::_panel)
        .Field("_amountText", &AwayCredit::_amountText)
        .Field("_databaseKey", &AwayCredit::_databaseKey, platform::Unique)
        .Field("_minAwaySeconds", &AwayCredit::_minAwaySeconds, platform::FieldRange{0, 1e6})
        .Field("_maxAwaySeconds", &AwayCredit::_maxAwaySeconds, platform::FieldRange{0, 1e7})
        .Field("_rateMinutes", &AwayCredit::_rateMinutes, platform::FieldRange{1, 60})
        .Operation("Collect", &AwayCredit::Collect);
}

void AwayCredit::Load() {
    _data = SaveManager::Download<AwayCreditData>(_databaseKey);
    // What the game could not have saved: a debt, a negative minute, more minutes than are measured.
    const std::string what = "The away credit saved under '" + _databaseKey + "'";
    _data.pending = SaveJson::ClampSaved(_data.pending, 0, INT_MAX, what + " (pending)");
    for (int& earned : _data.earnedPerMinute)
        earned = SaveJson::ClampSaved(earned, 0, INT_MAX, what + " (earnings per minute)");
    // The newest minutes are at the end, so the surplus goes from the front: with 8 saved and 5 to
    // keep, the first 3 are dropped.
    const size_t keep = static_cast<size_t>(std::max(1, _rateMinutes));
    if (_data.earnedPerMinute.size() > keep)
        _data.earnedPerMinute.erase(_data.earnedPerMinute.begin(),
                                    _data.earnedPerMinute.end() - static_cast<std::ptrdiff_t>(keep));
    // NaN would pass both comparisons, hence the finite check. Exactly 60 is let through, since
    // Update closes such a minute on its next run.
    if (!std::isfinite(_data.currentMinuteSeconds) || _data.currentMinuteSeconds < 0 ||
        _data.currentMinuteSeconds > kMinuteSeconds)
        _data.currentMinuteSeconds = 0;
}

void AwayCredit::Start() {
    SaveManager::OnUpload.Subscribe(this, &AwayCredit::Upload);
    GameplayEvents::Get().OnStaffEarned.Subscribe(this, &AwayCredit::CountStaffEarning);
    // Started after every loadable has loaded, so the hires' saved unlocks are known here.
    Arrive(Now());
    // Shown even when Arrive added nothing, because a credit from an earlier session may still be
    // pending.
    ShowPanel();
}

void AwayCredit::OnDestroy() {
    SaveManager::OnUpload.Unsubscribe(this, &AwayCredit::Upload);
    if (auto* events = GameplayEvents::TryGet())
        events->OnStaffEarned.Unsubscribe(this, &AwayCredit::CountStaffEarning);
}

void AwayCredit::Update() {
    if (_paused) return;
    _data.currentMinuteSeconds += platform::Time::DeltaTime();
    // The remainder carries over: 59.5 s plus a 1 s frame closes the minute and leaves 0.5 s in
    // the next. The loop covers a step longer than a minute.
    while (_data.currentMinuteSeconds >= kMinuteSeconds) {
        _data.currentMinuteSeconds -= kMinuteSeconds;
        // With nothing earned yet, the minute just finished still needs its own entry, or Rate
        // would not count its 60 seconds.
        if (_data.earnedPerMinute.empty()) _data.earnedPerMinute.push_back(0);
        _data.earnedPerMinute.push_back(0);
        // The entry under way counts towards the limit: with 5 rate minutes the list holds at most
        // 4 finished ones and the current one.
        while (_data.earnedPerMinute.size() > static_cast<size_t>(_rateMinutes))
            _data.earnedPerMinute.erase(_data.earnedPerMinute.begin());
    }
    // Unscaled time, unlike the minutes above, so the stamp is renewed at the same pace when game
    // time is slowed.
    _sinceStamp += platform::Time::UnscaledDeltaTime();
    if (_sinceStamp >= kStampSeconds) {
        _sinceStamp = 0;
        // This only asks for a save; the new stamp is set in Upload when the save is made.
        SaveManager::SetDirty();
    }
}

void AwayCredit::OnApplicationPause(bool paused) {
    // A repeated notice must change nothing: a second pause would move lastSeen forward and cut
    // the absence short.
    if (paused == _paused) return;
    if (paused) {
        // Stamped before the save the pause makes, whichever of the two hears of it first.
        _data.lastSeen = Now();
        _paused = true;
        SaveManager::SetDirty();
        return;
    }
    _paused = false;
    Arrive(Now());
    ShowPanel();
}

// Divides all listed earnings by the time they cover, finished minutes at 60 s each plus the part
// played of the last. For {30, 0, 60} with 30 s played that is 90 / 150 = 0.6 per second. Under
// one second of play gives 0, so a tiny divisor cannot blow the rate up.
double AwayCredit::Rate() const {
    if (_data.earnedPerMinute.empty()) return 0;
    const double played =
        static_cast<double>(_data.earnedPerMinute.size() - 1) * kMinuteSeconds + _data.currentMinuteSeconds;
    if (played < 1) return 0;
    long long earned = 0;
    for (int e : _data.earnedPerMinute) earned += e;
    return static_cast<double>(earned) / played;
}

// Empty references are skipped, and an empty list of hires means nobody is hired.
bool AwayCredit::AnyoneHired() const {
    return std::any_of(_hires.begin(), _hires.end(), [](const platform::Ref<UnlockableObject>& hire) {
        return hire && hire->IsUnlocked();
    });
}

// The old stamp is read first and then replaced in every case, so one absence is never credited
// twice. An absence too short to count is dropped, not added to the next one. At a rate of 0.6 and
// a limit of 7200 s, three hours away credit 0.6 * 7200 = 4320.
void AwayCredit::Arrive(int64_t now) {
    const int64_t last = _data.lastSeen;
    _data.lastSeen = now;
    SaveManager::SetDirty();
    // A first launch has nothing to credit; a clock set back (or a save from the future) earns nothing.
    if (last <= 0 || now <= last) return;
    const double away = static_cast<double>(now - last);
    if (away < _minAwaySeconds || !AnyoneHired()) return;
    const double credited = std::floor(Rate() * std::min(away, static_cast<double>(_maxAwaySeconds)));
    if (credited < 1) return;
    // Capped before the cast, since a double beyond the integer range has no defined conversion.
    const long long amount = credited > INT_MAX ? INT_MAX : static_cast<long long>(credited);
    // Adds to a credit not yet collected instead of replacing it, and stops at the limit rather
    // than overflowing.
    _data.pending = SaturatingAdd(_data.pending, amount);
    KelvoLogger::Message("Away for " + std::to_string(now - last) + " s: the staff earned " +
                         std::to_string(amount) + ", waiting to be collected");
}

// Books the amount to the last entry, the minute under way, and opens the list with the first
// earning.
void AwayCredit::CountStaffEarning(int value) {
    if (value <= 0) return;
    if (_data.earnedPerMinute.empty()) _data.earnedPerMinute.push_back(0);
    _data.earnedPerMinute.back() = SaturatingAdd(_data.earnedPerMinute.back(), value);
}

// The pending sum is cleared only once the money has been paid, so without a money resource the
// credit stays for a later tap. Listeners of the event still read the old Pending(), because it is
// cleared after them.
void AwayCredit::Collect() {
    const int amount = _data.pending;
    if (amount > 0) {
        if (Resource* money = _money.Get()) {
            money->SetAmount(AddAmount(money->Amount(), amount, "the money", this));
            GameplayEvents::Get().OnAwayCreditCollected.Invoke(amount);
            _data.pending = 0;
            SaveManager::SetDirty();
        } else {
            KelvoLogger::Warning("The away credit has no money resource to pay into", &GetSceneObject());
        }
    }
    ShowPanel();
}

void AwayCredit::Upload() {
    // While paused the stamp stays at the moment the player left: a save made meanwhile is not play.
    if (!_paused) _data.lastSeen = Now();
    SaveManager::Upload(_databaseKey, _data);
}

// Visibility follows the pending sum alone, so this has to run after each change to it.
void AwayCredit::ShowPanel() {
    if (platform::TextLabel* text = _amountText.Get())
        text->SetText("+" + NumberFormatter::Format(_data.pending, "#.#"));
    if (platform::SceneObject* panel = _panel.Get()) panel->SetActive(_data.pending > 0);
}
