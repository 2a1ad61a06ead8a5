#pragma once
// The documented limits of the outside analytics services, checked by our stand-in as the services
// check them, so an event the game sends here would also go through (or fail the same way) there.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AnalyticsServices.h"

namespace platform::analytics {

// Firebase: event and parameter names of 1 to 40 letters, digits and underscores, beginning with a
// letter and not with a reserved prefix; text values of up to 100 characters; up to 25 parameters.
inline constexpr std::size_t kMaxFirebaseNameLength = 40;
inline constexpr std::size_t kMaxFirebaseTextLength = 100;
inline constexpr std::size_t kMaxFirebaseParameters = 25;
inline constexpr std::string_view kReservedFirebasePrefixes[] = {"firebase_", "google_", "ga_"};

// The codes Firebase reports its breaches with, in the "firebase_error" parameter.
enum class FirebaseError {
    None = 0,
    InvalidEventName = 2,
    InvalidParameterName = 3,
    TextValueTooLong = 4,
    TooManyParameters = 5,
};

bool IsValidFirebaseName(std::string_view name);
// Characters, not bytes: a text in UTF-8 counts each character once.
std::size_t CharacterCount(std::string_view text);

// What Firebase logs for one LogEvent call.
struct FirebaseEventCheck {
    // The code of the first breach, None when the event is sound.
    FirebaseError error = FirebaseError::None;
    // Why, for the error log.
    std::string reason;
    // The event that is logged: the call's own (with its breaking parameters dropped and the
    // firebase_error parameters added) or, for an invalid event name, the "error" event instead.
    std::string name;
    std::vector<Parameter> parameters;
};
FirebaseEventCheck CheckFirebaseEvent(std::string_view name, std::span<const Parameter> parameters);

// GameAnalytics: a design event id of 1 to 5 segments joined by ':', each of 1 to 32 characters;
// progression events of 1 to 3 levels (a third only after a second), each of 1 to 64 characters.
inline constexpr std::size_t kMaxDesignSegments = 5;
inline constexpr std::size_t kMaxDesignSegmentLength = 32;
inline constexpr std::size_t kMaxProgressionLevelLength = 64;

// Why the id or the levels are refused; empty when they are sound.
std::string WhyInvalidDesignEventId(std::string_view eventId);
std::string WhyInvalidProgression(std::string_view level1, std::string_view level2, std::string_view level3);

}  // namespace platform::analytics
