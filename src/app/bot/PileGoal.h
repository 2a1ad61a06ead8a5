/*
 * Sends the officer to the closest stack that still holds notes. Want leaves its choice in a raw
 * pointer, Begin turns it into a reference, and Done watches that reference each frame.
 */
#pragma once
// To the nearest money pile with notes, until it is empty.
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "platform/core/Transform.h"

namespace app::bot {

class PileGoal final : public Goal {
public:
    const char* Name() const override { return "money pile"; }

    float Want(const GoalContext& c) override {
        _nearest = nullptr;
        float nearestDistance = 0;
        for (const auto& ref : c.scan.piles) {
            Demo_PickupableMoneyObjectStack* p = ref.Get();
            if (!Usable(p) || !p->Trigger() || !p->Stack() || p->Stack()->ObjectCount() == 0) continue;
            const float d = Flat(c.at, p->Trigger()->GetTransform().Position());
            // With piles 7, 3 and 5 away in that order, the first is taken, the second replaces it
            // and the third is passed over.
            if (!_nearest || d < nearestDistance) _nearest = p, nearestDistance = d;
        }
        return _nearest ? kWantPile : 0;
    }

    // Relies on Want having just returned more than 0, since _nearest is dereferenced unchecked.
    platform::Vec3 Begin(GoalContext&) override {
        _pile.Reset(_nearest);
        return _nearest->Trigger()->GetTransform().Position();
    }

    bool Done(GoalContext&) override {
        const Demo_PickupableMoneyObjectStack* p = _pile.Get();
        return !Usable(p) || !p->Stack() || p->Stack()->ObjectCount() == 0;
    }

private:
    Demo_PickupableMoneyObjectStack* _nearest = nullptr;
    platform::Ref<Demo_PickupableMoneyObjectStack> _pile;
};

}  // namespace app::bot
