#include "platform/services/DeviceCulture.h"

#include <langinfo.h>
#include <locale.h>

#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex gMutex;
std::optional<std::string> gSeparator;

std::string ReadSeparator() {
    // An empty name asks for the environment's choice; a locale that is named but not installed
    // gives nothing, and the display then keeps the plain point.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!numeric) return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    std::string separator = radix && *radix ? radix : ".";
    freelocale(numeric);
    return separator;
}

}  // namespace

std::string DecimalSeparator() {
    std::lock_guard lock(gMutex);
    if (!gSeparator) gSeparator = ReadSeparator();
    return *gSeparator;
}

void ReloadDeviceCulture() {
    std::lock_guard lock(gMutex);
    gSeparator.reset();
}

}  // namespace platform
