#include "game/foundation/GameplayCounters.h"

#include <algorithm>

namespace {
GameplayCounters current;
}

GameplayCounters& GameplayCounters::Current() {
    return current;
}

void GameplayCounters::Reset() {
    current = GameplayCounters{};
}

void GameplayCounters::AddPurchase(std::string_view id) {
    std::string unique(id);
    for (int n = 2; std::find(_purchases.begin(), _purchases.end(), unique) != _purchases.end(); ++n)
        unique = std::string(id) + "#" + std::to_string(n);
    _purchases.push_back(std::move(unique));
}
