/*
 * Moves stats up their upgrade ladders and carries the reached steps to and from the saved game
 * data. Download clears each record, restores its step and subscribes the system to it; a later
 * purchase raises the record's OnUpgrade, which leads to the system's update event and to the
 * agent. An agent presents one record and listens to the resource of the next price. It holds a
 * plain pointer to the record, so its getters may be called only while that record exists.
 */
#include "game/progression/StatUpgradeSystem.h"

#include <algorithm>

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/SaveJson.h"

namespace StatSystem {

using StatUpgradeData = StatUpgradeSystem::StatUpgradeData;
using UpgradeAgent = StatUpgradeData::UpgradeAgent;

// ---- StatUpgradeData ----

void StatUpgradeData::SetCurrentUpgradeIndex(int index) {
    // An empty ladder has a maximum index of -1. Raising the upper bound to 0 keeps the range
    // valid for std::clamp and leaves the index at 0.
    _currentUpgradeIndex = std::clamp(index, 0, std::max(0, MaxUpgradeIndex()));
}

const StatUpgrade* StatUpgradeData::CurrentUpgrade() const {
    if (_upgrades.empty()) return nullptr;
    return &_upgrades[static_cast<size_t>(_currentUpgradeIndex)];
}

const StatUpgrade* StatUpgradeData::NextUpgrade() const {
    // Also true for an empty ladder, so the access below stays in range. With three steps, index 1
    // gives step 2 and index 2 gives null.
    if (IsMaxLevel()) return nullptr;
    return &_upgrades[static_cast<size_t>(_currentUpgradeIndex) + 1];
}

bool StatUpgradeData::CanAffordUpgrade() const {
    const StatUpgrade* next = NextUpgrade();
    return next && next->Price().CanAfford();
}

void StatUpgradeData::Upgrade() {
    if (IsMaxLevel() || !CanAffordUpgrade()) return;
    StatSystem::Stat* stat = _stat.Get();
    if (!stat) {
        // Paying for a step that changes nothing would only lose the player's money.
        KelvoLogger::Warning("Stat upgrade '" + _id + "' has no stat to upgrade; nothing is bought");
        return;
    }
    // The index moves first, so CurrentUpgrade is the step being bought: going from 0 to 1 pays
    // the price of step 1 and reports the id followed by ":1". OnUpgrade comes last, when step,
    // value and payment are all settled.
    SetCurrentUpgradeIndex(_currentUpgradeIndex + 1);
    CurrentUpgrade()->UpgradeStat(*stat);
    GameplayEvents::Get().OnPurchase.Invoke(_id + ":" + std::to_string(_currentUpgradeIndex));
    OnUpgrade.Invoke();
}

void StatUpgradeData::InitializeWithUpgradeIndex(int index) {
    SetCurrentUpgradeIndex(index);
    InitializeStatValue();
}

void StatUpgradeData::InitializeStatValue() {
    const StatUpgrade* current = CurrentUpgrade();
    StatSystem::Stat* stat = _stat.Get();
    if (!current || !stat) {
        KelvoLogger::Warning("Stat upgrade '" + _id + "' needs a stat and at least one step", stat);
        return;
    }
    current->InitializeStatValue(*stat);
}

void StatUpgradeData::ClearCache() {
    _upgradeAgent.reset();
    OnUpgrade.Clear();
}

std::shared_ptr<UpgradeAgent> StatUpgradeData::GetUpgradeAgent() {
    if (!_upgradeAgent) _upgradeAgent = UpgradeAgent::Create(*this);
    return _upgradeAgent;
}

// ---- UpgradeAgent ----

std::shared_ptr<UpgradeAgent> UpgradeAgent::Create(StatUpgradeData& data) {
    // The constructor is private and out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<UpgradeAgent> agent(new UpgradeAgent(data));
    if (data.IsMaxLevel()) return agent;
    // A shared pointer in the listener would let the record's event keep the agent alive after its
    // holders had dropped it.
    std::weak_ptr<UpgradeAgent> weak = agent;
    data.OnUpgrade.Subscribe(agent.get(), agent.get(), [weak] {
        if (auto self = weak.lock()) self->HandleUpgrade();
    });
    // Subscribing to the price uses weak_from_this, which works only once a shared_ptr owns the
    // agent, so this cannot move into the constructor.
    agent->UpdateData();
    return agent;
}

UpgradeAgent::~UpgradeAgent() {
    UnsubscribeFromPrice();
}

float UpgradeAgent::CurrentUpgradeValue() const {
    const StatUpgrade* current = _data->CurrentUpgrade();
    return current ? current->UpgradeValue() : 0.0f;
}

std::string UpgradeAgent::CurrentUpgradeName() const {
    const StatUpgrade* current = _data->CurrentUpgrade();
    return current ? current->UpgradeName() : std::string();
}

std::optional<::Price> UpgradeAgent::NextUpgradePrice() const {
    const StatUpgrade* next = _data->NextUpgrade();
    if (!next) return std::nullopt;
    return next->Price();
}

std::optional<float> UpgradeAgent::NextUpgradeValue() const {
    const StatUpgrade* next = _data->NextUpgrade();
    if (!next) return std::nullopt;
    return next->UpgradeValue();
}

void UpgradeAgent::HandleResourceAmountChange(int) {
    const bool canAfford = CanAffordUpgrade();
    // Only a flip is passed on. With a price of 100, going from 80 to 90 is silent and going from
    // 90 to 120 raises the event with true.
    if (canAfford == _canAffordCached) return;
    _canAffordCached = canAfford;
    OnAffordabilityChanged.Invoke(canAfford);
}

void UpgradeAgent::HandleUpgrade() {
    UpdateData();
    OnUpgrade.Invoke();
}

void UpgradeAgent::CacheValues() {
    _canAffordCached = CanAffordUpgrade();
    _priceCached = NextUpgradePrice();
}

void UpgradeAgent::UpdateData() {
    // The old resource is found through the cached price, so this must come before the reset;
    // otherwise the old subscription would remain.
    UnsubscribeFromPrice();
    _priceCached.reset();
    if (IsMaxLevel()) return;
    CacheValues();
    SubscribeToPrice();
}

void UpgradeAgent::SubscribeToPrice() {
    ::Resource* resource = _priceCached ? _priceCached->Resource() : nullptr;
    if (!resource) return;
    std::weak_ptr<UpgradeAgent> weak = weak_from_this();
    resource->AmountChanged.Subscribe(this, this, [weak](int amount) {
        if (auto self = weak.lock()) self->HandleResourceAmountChange(amount);
    });
}

void UpgradeAgent::UnsubscribeFromPrice() {
    // The resource is held through a Ref, so this is safe even when it has gone.
    if (::Resource* resource = _priceCached ? _priceCached->Resource() : nullptr)
        resource->AmountChanged.Unsubscribe(this, this);
}

// ---- StatUpgradeSystem ----

void StatUpgradeSystem::Download() {
    const GameData* data = GameDatabase::GameData();
    for (StatUpgradeData& upgrade : _upgrades) {
        // Every stat starts afresh, saved or not: the resources drop their listeners on download, so
        // an agent kept from an earlier scene would no longer follow its price, and the listeners of
        // that scene's menu and loggers are gone with it.
        upgrade.ClearCache();
        // Stays 0 when there is no game data or no entry for this id.
        int index = 0;
        if (data) {
            const auto& stored = data->StatUpgradeData().Upgrades();
            // Steps are bought one at a time up the ladder, so one outside it is an edited save (or a
            // ladder shortened since): clamped into it, and reported.
            if (auto it = stored.find(upgrade.Id()); it != stored.end())
                index = upgrade.MaxUpgradeIndex() < 0
                            ? it->second
                            : SaveJson::ClampSaved(it->second, 0, upgrade.MaxUpgradeIndex(),
                                                   "The saved step of stat '" + upgrade.Id() + "'");
        }
        upgrade.InitializeWithUpgradeIndex(index);
        // ClearCache removed the system's own listener as well, so adding it here leaves exactly
        // one however often Download runs.
        upgrade.OnUpgrade.Subscribe(this, &StatUpgradeSystem::InvokeUpdatedEvent);
    }
}

void StatUpgradeSystem::Upload() {
    GameData* data = GameDatabase::GameData();
    if (!data) {
        KelvoLogger::Warning(std::string("The stat upgrades cannot be saved before the game data is loaded"),
                             this);
        return;
    }
    auto& stored = data->StatUpgradeData().Upgrades();
    // Entries are added or overwritten by id; stored ids that match no record here are left alone.
    for (const StatUpgradeData& upgrade : _upgrades) stored[upgrade.Id()] = upgrade.CurrentUpgradeIndex();
}

void StatUpgradeSystem::InvokeUpdatedEvent() {
    _updated.Invoke();
}

}  // namespace StatSystem
