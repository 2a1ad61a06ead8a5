#pragma once
// The engine's log. Everything the engine and the game print goes through here, so that a run's log
// level and destination are set in one place (the command line sets the level).
#include <spdlog/spdlog.h>

#include <string_view>

namespace platform::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

void SetLevel(Level level);
Level GetLevel();
// Whether a line at that level is written now: by the level set here, or by the one a log capture
// set on the logger itself. Lets a caller skip building a text nobody will read.
bool Enabled(Level level);
// Parses "trace", "debug", "info", "warn", "error", "off"; returns false for anything else.
bool ParseLevel(std::string_view text, Level& out);

template <class... A>
void Debug(spdlog::format_string_t<A...> fmt, A&&... args) {
    spdlog::debug(fmt, std::forward<A>(args)...);
}
template <class... A>
void Info(spdlog::format_string_t<A...> fmt, A&&... args) {
    spdlog::info(fmt, std::forward<A>(args)...);
}
template <class... A>
void Warn(spdlog::format_string_t<A...> fmt, A&&... args) {
    spdlog::warn(fmt, std::forward<A>(args)...);
}
template <class... A>
void Error(spdlog::format_string_t<A...> fmt, A&&... args) {
    spdlog::error(fmt, std::forward<A>(args)...);
}

}  // namespace platform::log
