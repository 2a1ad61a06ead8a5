/*
 * Checks analytics events against the limits in the header and, for Firebase events, builds what
 * gets logged instead. The functions keep no state, so calls may come in any order. A Firebase
 * event passes the name check first, then each parameter is kept or dropped, and the first breach
 * is added as extra parameters at the end. The GameAnalytics checks change nothing: they return a
 * reason, and an empty string means accepted. The messages spell the limits out as digits, so they
 * have to change together with the constants.
 */
#include "platform/services/AnalyticsLimits.h"

#include <fmt/format.h>

namespace platform::analytics {

namespace {

// ASCII only, whatever the locale; a byte of a multi-byte UTF-8 character fails.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text cut to the longest a Firebase text value may be, for quoting a name that broke a limit.
std::string Quoted(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    for (char c : text) {
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        // Stops at the first byte of character 101, so the continuation bytes of character 100 are
        // still copied and no character is split.
        if (!continuation && characters++ == kMaxFirebaseTextLength) break;
        out += c;
    }
    return out;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and add 0: "é" is C3 A9 and counts as 1.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool IsValidFirebaseName(std::string_view name) {
    // Counting bytes is enough here, since a name with any non-ASCII character is refused below.
    // The empty test must come before front().
    if (name.empty() || name.size() > kMaxFirebaseNameLength || !IsLetter(name.front())) return false;
    for (char c : name)
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    for (std::string_view prefix : kReservedFirebasePrefixes)
        if (name.substr(0, prefix.size()) == prefix) return false;
    return true;
}

FirebaseEventCheck CheckFirebaseEvent(std::string_view name, std::span<const Parameter> parameters) {
    FirebaseEventCheck check;
    if (!IsValidFirebaseName(name)) {
        check.error = FirebaseError::InvalidEventName;
        check.reason = fmt::format(
            "the event name '{}' is not 1 to 40 letters, digits and underscores "
            "beginning with a letter, or has a reserved prefix; the event is dropped",
            Quoted(name));
        check.name = "error";
        // The call's own parameters are not carried over to the "error" event.
        check.parameters = {Parameter::Integer("firebase_error", static_cast<std::int64_t>(check.error)),
                            Parameter::Text("firebase_error_value", Quoted(name))};
        return check;
    }
    check.name = std::string(name);
    std::string errorValue;
    // -1 means no length to report; only an overlong text sets one.
    std::int64_t errorLength = -1;
    auto breach = [&](FirebaseError error, std::string reason, std::string value, std::int64_t length = -1) {
        if (check.error != FirebaseError::None) return;  // the service reports the first breach only
        check.error = error;
        check.reason = std::move(reason);
        errorValue = std::move(value);
        errorLength = length;
    };
    for (const Parameter& p : parameters) {
        if (!IsValidFirebaseName(p.name)) {
            breach(FirebaseError::InvalidParameterName,
                   fmt::format(
                       "event '{}': the parameter name '{}' is not 1 to 40 letters, digits and underscores "
                       "beginning with a letter, or has a reserved prefix; the parameter is dropped",
                       name, Quoted(p.name)),
                   Quoted(p.name));
            continue;
        }
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            const std::size_t length = CharacterCount(*text);
            if (length > kMaxFirebaseTextLength) {
                breach(FirebaseError::TextValueTooLong,
                       fmt::format(
                           "event '{}': the value of '{}' has {} characters, more than 100; the parameter "
                           "is dropped",
                           name, p.name, length),
                       p.name, static_cast<std::int64_t>(length));
                continue;
            }
        }
        // Counts the parameters kept, not those passed: of 27 with the third badly named, 25 are
        // kept and the last is dropped, while the reported code stays 3.
        if (check.parameters.size() == kMaxFirebaseParameters) {
            breach(FirebaseError::TooManyParameters,
                   fmt::format("event '{}' has more than 25 parameters; '{}' and those after it are dropped",
                               name, p.name),
                   p.name);
            continue;
        }
        check.parameters.push_back(p);
    }
    // Added past the name check and the limit of 25, since "firebase_" is reserved for callers; an
    // event can thus leave with up to 28 parameters.
    if (check.error != FirebaseError::None) {
        check.parameters.push_back(
            Parameter::Integer("firebase_error", static_cast<std::int64_t>(check.error)));
        check.parameters.push_back(Parameter::Text("firebase_error_value", errorValue));
        if (errorLength >= 0)
            check.parameters.push_back(Parameter::Integer("firebase_error_length", errorLength));
    }
    return check;
}

std::string WhyInvalidDesignEventId(std::string_view eventId) {
    std::size_t segments = 0;
    std::size_t begin = 0;
    while (true) {
        // An empty id gives one empty segment, and "a:" fails on segment 2, because begin may
        // equal the id's size.
        const std::size_t end = eventId.find(':', begin);
        const std::string_view segment =
            eventId.substr(begin, end == std::string_view::npos ? end : end - begin);
        ++segments;
        if (segment.empty())
            return fmt::format("design event id '{}': segment {} is empty", eventId, segments);
        if (CharacterCount(segment) > kMaxDesignSegmentLength)
            return fmt::format("design event id '{}': segment {} is longer than 32 characters", eventId,
                               segments);
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    // Tested after the loop, so an empty or overlong segment is reported ahead of the count.
    if (segments > kMaxDesignSegments)
        return fmt::format("design event id '{}' has {} segments, more than 5", eventId, segments);
    return {};
}

std::string WhyInvalidProgression(std::string_view level1, std::string_view level2, std::string_view level3) {
    if (level1.empty()) return "progression event without a first level";
    if (level2.empty() && !level3.empty())
        return fmt::format("progression event '{}::{}': a third level without a second", level1, level3);
    // Empty levels count 0 characters and pass, so omitted ones need no special case.
    for (std::string_view level : {level1, level2, level3})
        if (CharacterCount(level) > kMaxProgressionLevelLength)
            return fmt::format("progression event '{}:{}:{}': the level '{}' is longer than 64 characters",
                               level1, level2, level3, level);
    return {};
}

}  // namespace platform::analytics
