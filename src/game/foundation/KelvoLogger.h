#pragma once
// The game's only logging entry point: message, warning and error, each with an optional context
// (the scene object or asset the entry is about).
//
// Calls read `KelvoLogger::Warning("text", context);`. A text that costs something to build (a message
// on every hit of a car, say) can be passed as a function returning it: it is only called when the
// entry's level is written. Without LOGGING_ENABLED the name expands to a discarded `if constexpr`
// branch, so the call and the computation of its arguments vanish while the code still has to compile.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"

class KelvoLoggerImpl {
public:
    static constexpr const char* DIRECTIVE = "LOGGING_ENABLED";

    template <class M>
    static void Message(const M& message, const platform::Object* context = nullptr) {
        Emit(0, message, context);
    }
    template <class M>
    static void Warning(const M& message, const platform::Object* context = nullptr) {
        Emit(1, message, context);
    }
    template <class M>
    static void Error(const M& message, const platform::Object* context = nullptr) {
        Emit(2, message, context);
    }

private:
    // Nothing is built or copied for an entry whose level is not written.
    template <class M>
    static void Emit(int level, const M& message, const platform::Object* context) {
        if (!Shows(level)) return;
        if constexpr (std::is_invocable_v<const M&>) {
            Emit(level, message(), context);
        } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            Write(level, std::string_view(message), context);
        } else {
            std::ostringstream s;
            s << message;
            Write(level, s.str(), context);
        }
    }
    // Whether an entry of that level would be written at all.
    static bool Shows(int level);
    static void Write(int level, std::string_view text, const platform::Object* context);
};

#ifdef LOGGING_ENABLED
inline constexpr bool kKelvoLoggingEnabled = true;
#else
inline constexpr bool kKelvoLoggingEnabled = false;
#endif

#define KelvoLogger                        \
    if constexpr (!kKelvoLoggingEnabled) { \
    } else                                 \
        KelvoLoggerImpl
