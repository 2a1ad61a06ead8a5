#pragma once
// Idle pay: while the player is away the hired staff go on working. On a launch, or a resume after at
// least a minute away, the station credits them with what they would have earned in that time, from
// the rate they earned at over the last minutes of play, for at most two hours. The credit waits in a
// panel until the player taps it; only then does the money arrive (a quit before the tap keeps it
// pending in the save). Nobody hired, a clock that went backwards, a first launch: nothing.
//
// The rate counts staff earnings only (GameplayEvents::OnStaffEarned: notes paid at a counter that a
// hired cashier serves), never what the officer earns himself, so standing at the counter for a while
// before quitting does not inflate the credit.
#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/ILoadable.h"
#include "game/persistence/SaveJson.h"
#include "platform/reflect/TypeRegistry.h"

class Resource;
class UnlockableObject;
namespace platform {
class TextLabel;
}

// Saved under the credit's key.
struct AwayCreditData {
    int64_t lastSeen = 0;  // the wall clock (seconds since 1970) when the game was last seen playing
    int pending = 0;       // credited, not yet collected
    // Staff earnings per minute of play, oldest first; the last entry is the minute under way.
    std::vector<int> earnedPerMinute;
    double currentMinuteSeconds = 0;  // how much of the last entry's minute has been played

    friend void to_json(SaveJson::Json& j, const AwayCreditData& d);
    friend void from_json(const SaveJson::Json& j, AwayCreditData& d);
};

class AwayCredit : public platform::Behaviour, public ILoadable {
public:
    // The wall clock in seconds since 1970. Tests and tools fix it; null restores the system clock.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);
    static int64_t Now();

    static void Describe(platform::TypeBuilder<AwayCredit>& t);

    void Load() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Hands the pending credit to the money (the panel's button) and hides the panel.
    void Collect();

    int Pending() const { return _data.pending; }
    // Staff earnings per second of play over the measured minutes; 0 before any play is measured.
    double Rate() const;
    bool AnyoneHired() const;
    const AwayCreditData& Data() const { return _data; }

private:
    // The player is back at `now`: credits the time away since the game was last seen.
    void Arrive(int64_t now);
    void CountStaffEarning(int value);
    void Upload();
    void ShowPanel();

    platform::Ref<Resource> _money;
    std::vector<platform::Ref<UnlockableObject>> _hires;
    platform::Ref<platform::SceneObject> _panel;
    platform::Ref<platform::TextLabel> _amountText;
    std::string _databaseKey = "away_credit";
    float _minAwaySeconds = 60;
    float _maxAwaySeconds = 2 * 60 * 60;
    int _rateMinutes = 5;

    AwayCreditData _data;
    bool _paused = false;
    float _sinceStamp = 0;
};
