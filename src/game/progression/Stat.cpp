#include "game/progression/Stat.h"

#include <cmath>
#include <limits>

namespace StatSystem {

int Stat::IntValue() const {
    const double v = Value();
    if (std::isnan(v)) return 0;
    // Written out rather than left to the floating-point rounding mode, which other code may change.
    double nearest = std::floor(v + 0.5);
    if (nearest - v == 0.5 && std::fmod(nearest, 2.0) != 0.0) nearest -= 1.0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (nearest <= lo) return std::numeric_limits<int>::min();
    if (nearest >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(nearest);
}

}  // namespace StatSystem
