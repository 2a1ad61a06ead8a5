#include "game/foundation/KelvoLogger.h"

#include "platform/core/Log.h"

void KelvoLoggerImpl::Write(int level, const std::string& text, const platform::Object* context) {
    // The context is named in brackets so a log line can be traced back to its object or asset.
    std::string where = context ? " [" + context->Name() + "]" : std::string();
    switch (level) {
        case 0: platform::log::Info("{}{}", text, where); break;
        case 1: platform::log::Warn("{}{}", text, where); break;
        default: platform::log::Error("{}{}", text, where); break;
    }
}
