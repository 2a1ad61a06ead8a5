#pragma once
// Broken shields on the back: to the nearest exchange table with room, until they are all down or
// the table is full (what is left waits for the next trip).
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ShieldCarriers.h"
#include "platform/core/Transform.h"

namespace app::bot {

class DropGoal final : public Goal {
public:
    const char* Name() const override { return "table drop zone"; }

    float Want(const GoalContext& c) override {
        _nearest = nullptr;
        const Worker_BrokenShieldCollector* broken = c.scan.broken.Get();
        if (!broken || !broken->HasBrokenShieldOnStack()) return 0;
        float nearestDistance = 0;
        for (const auto& ref : c.scan.tables) {
            ExchangeTable* t = ref.Get();
            if (!Usable(t) || !t->DropPoint() || !t->BrokenShields() ||
                t->BrokenShields()->ObjectCount() >= t->MaxBrokenShield())
                continue;
            const float d = Flat(c.at, t->DropPoint()->Position());
            if (!_nearest || d < nearestDistance) _nearest = t, nearestDistance = d;
        }
        return _nearest ? kWantDrop : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _table.Reset(_nearest);
        return _nearest->DropPoint()->Position();
    }

    bool Done(GoalContext& c) override {
        const ExchangeTable* t = _table.Get();
        const Worker_BrokenShieldCollector* broken = c.scan.broken.Get();
        if (!Usable(t) || !broken || !broken->HasBrokenShieldOnStack()) return true;
        return c.arrived && t->BrokenShields()->ObjectCount() >= t->MaxBrokenShield();
    }

private:
    ExchangeTable* _nearest = nullptr;
    platform::Ref<ExchangeTable> _table;
};

}  // namespace app::bot
