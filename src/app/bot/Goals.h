#pragma once
// The goals the bot plays with, in one list (Goals.cpp), and how much each is wanted when it can be
// done at all. The most wanted goal is taken whenever the last one is over; on foot only the foot
// goals are asked, at the wheel only the car's.
#include <memory>
#include <vector>

#include "app/bot/Goal.h"

namespace app::bot {

using GoalList = std::vector<std::unique_ptr<Goal>>;

// On foot: money lying about first, then spending it (a pad, then a stat step), then prisoners in his
// row into the jail (he may not take the car while he leads them), then the police car when a trip
// is due (kWantCarTrip: he has kept the station going for a while since the last one), then the
// shields' round from the near end: hand in the repaired ones, drop the broken ones at a table, pick
// up repaired ones, serve the counter while nobody is hired for it, and fetch broken shields from the
// queue. Last, the car whenever there is nothing else to do at the station (kWantCarIdle).
inline constexpr float kWantPile = 8;
inline constexpr float kWantPad = 7;
inline constexpr float kWantStatStep = 6;
inline constexpr float kWantJail = 5.5f;
inline constexpr float kWantCarTrip = 5.2f;
inline constexpr float kWantDeliver = 5;
inline constexpr float kWantDrop = 4;
inline constexpr float kWantPick = 3;
inline constexpr float kWantCashier = 2;
inline constexpr float kWantGive = 1;
inline constexpr float kWantCarIdle = 0.5f;

// At the wheel, while the car has room: the criminals lying about first (they hold up the next stage),
// then the nearest enemy car; and back to the stop when there is nothing more to catch or no room.
inline constexpr float kWantCollect = 3;
inline constexpr float kWantRam = 2;
inline constexpr float kWantPark = 1;

// Every goal of the station and the city, one of each.
GoalList EveryGoal();

}  // namespace app::bot
