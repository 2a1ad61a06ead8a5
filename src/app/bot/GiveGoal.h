#pragma once
// Room on the back for broken shields: to the giving counter, where the queue hands them over, until
// the back is full or he has stood there a while. Not while a hired taker stands there: the taker has
// the spot, and the officer would only wait behind him.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Transform.h"

namespace app::bot {

class GiveGoal final : public Goal {
public:
    const char* Name() const override { return "giving counter"; }

    float Want(const GoalContext& c) override {
        const Worker_BrokenShieldCollector* broken = c.scan.broken.Get();
        const Queue_ShieldGiver* giver = c.scan.giver.Get();
        if (!broken || !broken->HasSpaceOnStack() || !Usable(giver) || !giver->WorkerTrigger()) return 0;
        return TakerThere(*giver, broken) ? 0 : kWantGive;
    }

    platform::Vec3 Begin(GoalContext& c) override {
        _waited = 0;
        return c.scan.giver->WorkerTrigger()->GetTransform().Position();
    }

    bool Done(GoalContext& c) override {
        const Worker_BrokenShieldCollector* broken = c.scan.broken.Get();
        if (!broken || !broken->HasSpaceOnStack() || !Usable(c.scan.giver.Get())) return true;
        if (TakerThere(*c.scan.giver, broken)) return true;
        _waited = c.arrived ? _waited + c.dt : 0;
        return _waited > kGiveWait;
    }

private:
    static bool TakerThere(const Queue_ShieldGiver& giver, const Worker_BrokenShieldCollector* officer) {
        for (const auto& worker : giver.Workers())
            if (worker && worker.Get() != officer) return true;
        return false;
    }

    // The most he stands at the counter for one trip.
    static constexpr float kGiveWait = 4.0f;

    float _waited = 0;
};

}  // namespace app::bot
