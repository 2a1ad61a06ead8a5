/*
 * Keeps the engine's chosen log level and passes it on to spdlog's global level, translating
 * between the two enums. Enabled asks spdlog's default logger rather than the stored level, so the
 * two can differ once that logger's level is set directly.
 */
#include "platform/core/Log.h"

namespace platform::log {

namespace {
spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Trace:
            return spdlog::level::trace;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    // Reached only by a value outside the enumerators, which then counts as info.
    return spdlog::level::info;
}
Level current = Level::Info;
}  // namespace

void SetLevel(Level level) {
    current = level;
    spdlog::set_level(ToSpd(level));
}

Level GetLevel() {
    return current;
}

bool Enabled(Level level) {
    return spdlog::default_logger_raw()->should_log(ToSpd(level));
}

// Matching is exact and case-sensitive: "Warn" fails, and on failure `out` keeps its old value.
bool ParseLevel(std::string_view text, Level& out) {
    static constexpr std::pair<std::string_view, Level> names[] = {
        {"trace", Level::Trace}, {"debug", Level::Debug}, {"info", Level::Info},
        {"warn", Level::Warn},   {"error", Level::Error}, {"off", Level::Off}};
    for (auto& [name, level] : names) {
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

}  // namespace platform::log
