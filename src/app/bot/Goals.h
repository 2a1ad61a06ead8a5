#pragma once
// The goals the bot plays with, in one list (Goals.cpp), and how much each is wanted when it can be
// done at all. The most wanted goal is taken whenever the last one is over.
#include <memory>
#include <vector>

#include "app/bot/Goal.h"

namespace app::bot {

using GoalList = std::vector<std::unique_ptr<Goal>>;

// Money lying about first, then spending it (a pad, then a stat step), then the shields' round from
// the near end: hand in the repaired ones, drop the broken ones at a table, pick up repaired ones,
// serve the counter while nobody is hired for it, and last fetch broken shields from the queue.
inline constexpr float kWantPile = 8;
inline constexpr float kWantPad = 7;
inline constexpr float kWantStatStep = 6;
inline constexpr float kWantDeliver = 5;
inline constexpr float kWantDrop = 4;
inline constexpr float kWantPick = 3;
inline constexpr float kWantCashier = 2;
inline constexpr float kWantGive = 1;

// Every goal of the station, one of each.
GoalList StationGoals();

}  // namespace app::bot
