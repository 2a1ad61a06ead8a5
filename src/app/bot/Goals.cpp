#include "app/bot/Goals.h"

#include "app/bot/CashierGoal.h"
#include "app/bot/DeliverGoal.h"
#include "app/bot/DropGoal.h"
#include "app/bot/GiveGoal.h"
#include "app/bot/PadGoal.h"
#include "app/bot/PickGoal.h"
#include "app/bot/PileGoal.h"
#include "app/bot/StatStepGoal.h"

namespace app::bot {

GoalList StationGoals() {
    GoalList goals;
    goals.push_back(std::make_unique<PileGoal>());
    goals.push_back(std::make_unique<PadGoal>());
    goals.push_back(std::make_unique<StatStepGoal>());
    goals.push_back(std::make_unique<DeliverGoal>());
    goals.push_back(std::make_unique<DropGoal>());
    goals.push_back(std::make_unique<PickGoal>());
    goals.push_back(std::make_unique<CashierGoal>());
    goals.push_back(std::make_unique<GiveGoal>());
    return goals;
}

}  // namespace app::bot
