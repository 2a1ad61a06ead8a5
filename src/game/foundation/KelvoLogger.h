#pragma once
// The game's only logging entry point: message, warning and error, each with an optional context
// (the scene object or asset the entry is about).
//
// Calls read `KelvoLogger::Warning("text", context);`. Without LOGGING_ENABLED the name expands to a
// discarded `if constexpr` branch, so the call and the computation of its arguments vanish while the
// code still has to compile.
#include <sstream>
#include <string>

#include "platform/core/Object.h"

class KelvoLoggerImpl {
public:
    static constexpr const char* DIRECTIVE = "LOGGING_ENABLED";

    template <class M>
    static void Message(const M& message, const platform::Object* context = nullptr) {
        Write(0, ToText(message), context);
    }
    template <class M>
    static void Warning(const M& message, const platform::Object* context = nullptr) {
        Write(1, ToText(message), context);
    }
    template <class M>
    static void Error(const M& message, const platform::Object* context = nullptr) {
        Write(2, ToText(message), context);
    }

private:
    template <class M>
    static std::string ToText(const M& message) {
        if constexpr (std::is_convertible_v<const M&, std::string>) {
            return std::string(message);
        } else {
            std::ostringstream s;
            s << message;
            return s.str();
        }
    }
    static void Write(int level, const std::string& text, const platform::Object* context);
};

#ifdef LOGGING_ENABLED
inline constexpr bool kKelvoLoggingEnabled = true;
#else
inline constexpr bool kKelvoLoggingEnabled = false;
#endif

#define KelvoLogger                       \
    if constexpr (!kKelvoLoggingEnabled) { \
    } else                                \
        KelvoLoggerImpl
