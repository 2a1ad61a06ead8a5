#pragma once
// Shields on the receiving counter and nobody hired at the till: the officer serves it himself, until
// someone hired takes over or nothing has come for a moment.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Transform.h"

namespace app::bot {

class CashierGoal final : public Goal {
public:
    const char* Name() const override { return "cashier zone"; }

    float Want(const GoalContext& c) override {
        const Queue_ShieldReceiver* receiver = c.scan.receiver.Get();
        if (!c.scan.cashier || !Usable(receiver) || !receiver->CashierTrigger() ||
            !receiver->ReceiveStack() || receiver->ReceiveStack()->ObjectCount() == 0)
            return 0;
        return Hired(c, *receiver) ? 0 : kWantCashier;
    }

    platform::Vec3 Begin(GoalContext& c) override {
        _quiet = 0;
        return c.scan.receiver->CashierTrigger()->GetTransform().Position();
    }

    bool Done(GoalContext& c) override {
        const Queue_ShieldReceiver* r = c.scan.receiver.Get();
        if (!Usable(r) || !r->ReceiveStack()) return true;
        if (Hired(c, *r)) return true;
        _quiet = (c.arrived && r->ReceiveStack()->ObjectCount() == 0) ? _quiet + c.dt : 0;
        return _quiet > kQuietWait;
    }

private:
    // Standing there with nothing coming for this long: the counter is done for now.
    static constexpr float kQuietWait = 1.0f;

    // Someone other than the officer serves the till.
    static bool Hired(const GoalContext& c, const Queue_ShieldReceiver& receiver) {
        for (const auto& cashier : receiver.Cashiers())
            if (cashier && cashier.Get() != c.scan.cashier.Get()) return true;
        return false;
    }

    float _quiet = 0;
};

}  // namespace app::bot
