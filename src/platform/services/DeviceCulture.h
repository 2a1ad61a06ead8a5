#pragma once
// How the player's device writes numbers for people to read: the decimal separator of the locale the
// game was started in (LC_ALL, LC_NUMERIC or LANG, resolved as the C library resolves them). The
// process's own locale is never changed, so the game's files are still read and written with '.';
// only what a display shows follows the device.
#include <string>

namespace platform {

// "," under a German locale, "." under English, C or no locale at all (and when the named locale is
// not installed). Read once, on first use.
std::string DecimalSeparator();

// Reads the locale again, for tests that change the environment.
void ReloadDeviceCulture();

}  // namespace platform
