/*
 * Adds to an amount without wrapping and logs an error when the sum had to be held.
 */
#include "game/economy/Amounts.h"

#include <string>

#include "game/foundation/KelvoLogger.h"

int AddAmount(int a, long long b, std::string_view what, const platform::Object* context) {
    bool limited = false;
    const int sum = SaturatingAdd(a, b, &limited);
    if (limited) {
        KelvoLogger::Error("Adding " + std::to_string(b) + " to " + std::string(what) + " (" +
                               std::to_string(a) + ") would leave the range of amounts; it stops at " +
                               std::to_string(sum),
                           context);
    }
    // A held sum is still returned, so the caller carries on: 2147483600 + 100 gives 2147483647.
    return sum;
}
