/*
 * Passes log entries on to the platform log, translating the numeric levels used by KelvoLogger.h.
 * Emit asks Shows first, so Write does not test the level again.
 */
#include "game/foundation/KelvoLogger.h"

#include "platform/core/Log.h"

namespace {
// Any number other than 0 or 1 counts as an error. The switches in Write use the same mapping and
// must change together with this one.
platform::log::Level LevelOf(int level) {
    switch (level) {
        case 0:
            return platform::log::Level::Info;
        case 1:
            return platform::log::Level::Warn;
        default:
            return platform::log::Level::Error;
    }
}
}  // namespace

bool KelvoLoggerImpl::Shows(int level) {
    return platform::log::Enabled(LevelOf(level));
}

void KelvoLoggerImpl::Write(int level, std::string_view text, const platform::Object* context) {
    // The context is named in brackets so a log line can be traced back to its object or asset.
    if (context) {
        switch (level) {
            case 0:
                platform::log::Info("{} [{}]", text, context->Name());
                break;
            case 1:
                platform::log::Warn("{} [{}]", text, context->Name());
                break;
            default:
                platform::log::Error("{} [{}]", text, context->Name());
                break;
        }
        return;
    }
    // The text is an argument, not the format string, so braces inside it are not read as
    // placeholders.
    switch (level) {
        case 0:
            platform::log::Info("{}", text);
            break;
        case 1:
            platform::log::Warn("{}", text);
            break;
        default:
            platform::log::Error("{}", text);
            break;
    }
}
