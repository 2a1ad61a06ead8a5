/*
 * Builds the list the core chooses from, one new instance of each goal, owned by the returned
 * list. Order counts only between equal wants, where the earlier entry wins.
 */
#include "app/bot/Goals.h"

#include "app/bot/CashierGoal.h"
#include "app/bot/CollectGoal.h"
#include "app/bot/DeliverGoal.h"
#include "app/bot/DropGoal.h"
#include "app/bot/EnterCarGoal.h"
#include "app/bot/GiveGoal.h"
#include "app/bot/JailGoal.h"
#include "app/bot/PadGoal.h"
#include "app/bot/ParkGoal.h"
#include "app/bot/PickGoal.h"
#include "app/bot/PileGoal.h"
#include "app/bot/RamGoal.h"
#include "app/bot/StatStepGoal.h"

namespace app::bot {

// Equal numbers across rides do not clash: GiveGoal and ParkGoal both want 1, but one is asked on
// foot and the other at the wheel, so their order here decides nothing.
GoalList EveryGoal() {
    GoalList goals;
    goals.push_back(std::make_unique<PileGoal>());
    goals.push_back(std::make_unique<PadGoal>());
    goals.push_back(std::make_unique<StatStepGoal>());
    goals.push_back(std::make_unique<JailGoal>());
    goals.push_back(std::make_unique<EnterCarGoal>());
    goals.push_back(std::make_unique<DeliverGoal>());
    goals.push_back(std::make_unique<DropGoal>());
    goals.push_back(std::make_unique<PickGoal>());
    goals.push_back(std::make_unique<CashierGoal>());
    goals.push_back(std::make_unique<GiveGoal>());
    goals.push_back(std::make_unique<CollectGoal>());
    goals.push_back(std::make_unique<RamGoal>());
    goals.push_back(std::make_unique<ParkGoal>());
    return goals;
}

}  // namespace app::bot
