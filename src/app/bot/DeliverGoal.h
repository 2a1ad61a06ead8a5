/*
 * Scores, places and ends the bot's hand-over trip from the current scan alone, keeping no state
 * between calls.
 */
#pragma once
// Repaired shields on the back: to the receiving counter's delivery zone, until all are handed over.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Transform.h"

namespace app::bot {

class DeliverGoal final : public Goal {
public:
    const char* Name() const override { return "delivery zone"; }

    float Want(const GoalContext& c) override {
        const Worker_RestoredShieldCollector* restored = c.scan.restored.Get();
        const Queue_ShieldReceiver* receiver = c.scan.receiver.Get();
        return restored && restored->HasRestoredShield() && Usable(receiver) && receiver->WorkerTrigger()
                   ? kWantDeliver
                   : 0;
    }

    // Reads the receiver and its trigger unchecked: Decide() calls this only after Want() scored
    // above zero, which needs both.
    platform::Vec3 Begin(GoalContext& c) override {
        return c.scan.receiver->WorkerTrigger()->GetTransform().Position();
    }

    // Arriving does not end the goal; the shields must have left his back, and a collector that is
    // gone counts as done.
    bool Done(GoalContext& c) override {
        const Worker_RestoredShieldCollector* restored = c.scan.restored.Get();
        return !restored || !restored->HasRestoredShield();
    }
};

}  // namespace app::bot
