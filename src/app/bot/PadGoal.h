#pragma once
// To the cheapest purchase pad the money pays for, until it is bought or the money is gone.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace app::bot {

class PadGoal final : public Goal {
public:
    const char* Name() const override { return "purchase pad"; }

    float Want(const GoalContext& c) override {
        const int money = c.scan.Money();
        _cheapest = nullptr;
        for (const auto& ref : c.scan.pads) {
            Demo_MoneyCollector* p = ref.Get();
            if (!Usable(p) || !p->Trigger() || !Usable(p->Trigger()) || p->IsCollected()) continue;
            const int remaining = p->RemainingValueIncludingPending();
            if (remaining <= 0 || remaining > money) continue;
            if (!_cheapest || remaining < _cheapest->RemainingValueIncludingPending()) _cheapest = p;
        }
        return _cheapest ? kWantPad : 0;
    }

    platform::Vec3 Begin(GoalContext&) override {
        _pad.Reset(_cheapest);
        return _cheapest->Trigger()->GetTransform().Position();
    }

    bool Done(GoalContext& c) override {
        const Demo_MoneyCollector* p = _pad.Get();
        if (!p) return true;
        if (p->IsCollected()) {
            ++c.tally.pads;
            platform::log::Info("autoplay bot: bought '{}' (money left {})", p->GetSceneObject().Name(),
                                c.scan.Money());
            return true;
        }
        if (!Usable(p)) return true;
        // Money gone with notes still in flight: let them land before giving up.
        return c.scan.Money() <= 0 && p->PendingValue() == 0;
    }

private:
    Demo_MoneyCollector* _cheapest = nullptr;
    platform::Ref<Demo_MoneyCollector> _pad;
};

}  // namespace app::bot
