#pragma once
// Room on the back for repaired shields: to the exchange table with the most waiting, until the back
// is full or nothing more has come for a moment.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ShieldCarriers.h"
#include "platform/core/Transform.h"

namespace app::bot {

class PickGoal final : public Goal {
public:
    const char* Name() const override { return "table pick-up zone"; }

    float Want(const GoalContext& c) override {
        _fullest = nullptr;
        const Worker_RestoredShieldCollector* restored = c.scan.restored.Get();
        if (!restored || !restored->HasSpaceOnStack()) return 0;
        for (const auto& ref : c.scan.tables) {
            ExchangeTable* t = ref.Get();
            if (!Usable(t) || !t->PickPoint() || !t->RestoredShields() ||
                t->RestoredShields()->ObjectCount() == 0)
                continue;
            if (!_fullest || t->RestoredShields()->ObjectCount() > _fullest->RestoredShields()->ObjectCount())
                _fullest = t;
        }
        return _fullest ? kWantPick : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _table.Reset(_fullest);
        _quiet = 0;
        return _fullest->PickPoint()->Position();
    }

    bool Done(GoalContext& c) override {
        const ExchangeTable* t = _table.Get();
        const Worker_RestoredShieldCollector* restored = c.scan.restored.Get();
        if (!Usable(t) || !restored || !restored->HasSpaceOnStack()) return true;
        const bool nothing = t->RestoredShields()->ObjectCount() == 0;
        _quiet = (c.arrived && nothing) ? _quiet + c.dt : 0;
        return _quiet > kQuietWait;
    }

private:
    // Standing there with nothing coming for this long: the table is done for now.
    static constexpr float kQuietWait = 1.0f;

    ExchangeTable* _fullest = nullptr;
    platform::Ref<ExchangeTable> _table;
    float _quiet = 0;
};

}  // namespace app::bot
