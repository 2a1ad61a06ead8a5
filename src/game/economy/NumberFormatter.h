#pragma once
// Short amounts for displays: 1500 becomes "1.5K", 2500000 "2.5M". Below 1000 (negatives included)
// the plain number is shown.
#include <string>
#include <string_view>

class NumberFormatter {
public:
    // `format` is a number pattern: '#' an optional digit, '0' a required one, '.' the decimal point
    // ("#.##": at most two decimals, trailing zeros and a bare point dropped). The division is exact
    // and rounds half away from zero, so 1234 is "1.23K" and 999999 is "1000K". The decimal point is
    // written the device's way: "1,5K" under a German locale.
    static std::string Format(int number, std::string_view format);
};
