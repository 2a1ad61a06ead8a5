/*
 * Turns a stat's float value into a rounded whole number.
 */
#include "game/progression/Stat.h"

#include "game/foundation/NumericExtensions.h"

namespace StatSystem {

int Stat::IntValue() const {
    return FloatExtensions::RoundToInt(Value());
}

}  // namespace StatSystem
