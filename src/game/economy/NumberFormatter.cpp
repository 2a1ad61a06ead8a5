/*
 * Shortens numbers from 1000 up to a K, M or B figure. Format picks the divisor and suffix,
 * ParsePattern turns the pattern into digit counts, and Divide does the rounding and trimming in
 * integers, so no floating-point error can reach the text.
 */
#include "game/economy/NumberFormatter.h"

#include <algorithm>
#include <cstdint>

#include "platform/services/DeviceCulture.h"

namespace {

struct Pattern {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern ParsePattern(std::string_view format) {
    Pattern p;
    const size_t point = format.find('.');
    const std::string_view integer = format.substr(0, point);
    p.minIntegerDigits = static_cast<int>(std::count(integer.begin(), integer.end(), '0'));
    if (point != std::string_view::npos) {
        for (char c : format.substr(point + 1)) {
            // A '0' makes the optional places before it required too: ".#0" gives a minimum and a
            // maximum of 2.
            if (c == '0') p.minDecimals = ++p.maxDecimals;
            if (c == '#') ++p.maxDecimals;
        }
    }
    // Nine decimals is already past what a counter can show; more would overflow the exact division.
    p.maxDecimals = std::min(p.maxDecimals, 9);
    p.minDecimals = std::min(p.minDecimals, p.maxDecimals);
    return p;
}

// number / divisor, in exact decimal arithmetic, shown with the pattern.
std::string Divide(int64_t number, int64_t divisor, const Pattern& p) {
    int64_t scale = 1;
    for (int i = 0; i < p.maxDecimals; ++i) scale *= 10;
    // Fits in 64 bits: the largest int times 10^9 is about 2.1e18, below the limit of about
    // 9.2e18.
    const int64_t scaled = number * scale;
    // 1234 with "#.##": 123400 / 1000 gives 123, remainder 400, so no rounding up; 123 then splits
    // into "1" and "23".
    int64_t q = scaled / divisor;
    if (2 * (scaled % divisor) >= divisor) ++q;  // half away from zero (number is positive here)

    std::string integer = std::to_string(q / scale);
    if (integer == "0" && p.minIntegerDigits == 0) integer.clear();
    while (static_cast<int>(integer.size()) < p.minIntegerDigits) integer.insert(0, "0");

    std::string decimals;
    if (p.maxDecimals > 0) {
        decimals = std::to_string(q % scale);
        // The remainder loses its leading zeros, so they are put back: 1050 gives q = 105, whose
        // decimals are "5" and must read "05", for "1.05K".
        decimals.insert(0, static_cast<size_t>(p.maxDecimals) - decimals.size(), '0');
    }
    while (static_cast<int>(decimals.size()) > p.minDecimals && decimals.back() == '0') decimals.pop_back();
    return decimals.empty() ? integer : integer + platform::DecimalSeparator() + decimals;
}

}  // namespace

std::string NumberFormatter::Format(int number, std::string_view format) {
    int64_t divisor = 0;
    const char* suffix = "";
    if (number >= 1'000'000'000) {
        divisor = 1'000'000'000;
        suffix = "B";
    } else if (number >= 1'000'000) {
        divisor = 1'000'000;
        suffix = "M";
    } else if (number >= 1000) {
        divisor = 1000;
        suffix = "K";
    } else {
        return std::to_string(number);
    }
    return Divide(number, divisor, ParsePattern(format)) + suffix;
}
