// Fuzzing the save document loader: file text -> document -> every kind of record the station saves,
// read under every key the way its saver reads it -> written back the way its saver writes it -> text
// -> read again. Whatever the text, nothing may crash, what the game would write back must read again
// as a document, and each record must read back as it was written (a save that changes on the way
// through the file would change the player's progress at every launch). Whole numbers are never
// wrapped: a stored 3000000000 read into an int is clamped, never read as a negative amount.
//
// The kinds, with the savers that store them:
//   the root record "gameData"   resource amounts and stat steps (GameDatabase)
//   unlocks                      {"unlocked": bool} (UnlockableObject)
//   pads' collected amounts      {"collectedAmount", "collectEventInvoked"} (ResourceCollectorSaveHandler)
//   money piles                  the notes' values, an array of ints (MoneyStackSaver)
//   table levels                 one int (ExchangeTableUpgradeHandler)
// and plain numbers and strings, which older records were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"
#include "game/economy/ResourceCollectorSaveHandler.h"
#include "game/persistence/GameData.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonDocument.h"

namespace {

using SaveSystem::Internal::InternalSaveHandler;
using Json = InternalSaveHandler::Json;

// The record as the save handler would store it; nothing for an empty optional, which is never stored.
template <class T>
std::optional<Json> Stored(const T& record) {
    if constexpr (SaveJson::IsOptional<T>::value) {
        if (!record) return std::nullopt;
        return Json(*record);
    } else {
        return Json(record);
    }
}

bool IsWholeNumber(const Json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

// `stored` held to int's range, as a checked read gives it.
long long ClampedToInt(const Json& stored) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (stored.is_number_unsigned())
        return stored.get<Json::number_unsigned_t>() > hi ? hi : stored.get<long long>();
    const long long v = stored.get<long long>();
    return v < lo ? lo : v > hi ? hi : v;
}

// Each whole number of `stored` that was read into `read` at the same place. The bare numbers and
// arrays of them (`exact`) read as the number clamped to int; the members of records may be held to
// a narrower range of their own (a pad's amount to its price, an amount to at least zero), so they read
// anywhere from zero to that number. A read of the wrong sign, or past the number, is a wrapped one.
void ExpectNotWrapped(const Json& stored, const Json& read, bool exact, const std::string& where) {
    if (IsWholeNumber(stored) && IsWholeNumber(read)) {
        const long long want = ClampedToInt(stored), got = read.get<long long>();
        const bool ok = exact ? got == want : (want >= 0 ? got >= 0 && got <= want : got <= 0 && got >= want);
        if (!ok) {
            std::fprintf(stderr, "%s: the saved %s reads as %lld\n", where.c_str(), stored.dump().c_str(),
                         got);
            std::abort();
        }
    } else if (stored.is_array() && read.is_array() && stored.size() == read.size()) {
        for (size_t i = 0; i < stored.size(); ++i) ExpectNotWrapped(stored[i], read[i], exact, where);
    } else if (stored.is_object() && read.is_object()) {
        for (auto it = read.begin(); it != read.end(); ++it)
            if (auto s = stored.find(it.key()); s != stored.end())
                ExpectNotWrapped(*s, it.value(), false, where + "." + it.key());
    }
}

// Every member read as T, each record written back under its key, the document turned into text and
// read from it, and every record read again.
template <class T>
void ReadWriteRead(const std::string& original, const std::vector<std::string>& keys, const char* kind) {
    InternalSaveHandler::LoadFromText(original);
    const Json document = InternalSaveHandler::Root();
    std::vector<std::pair<std::string, Json>> written;
    for (const std::string& key : keys) {
        const T record = InternalSaveHandler::Download<T>(key);
        if (auto stored = Stored(record)) {
            ExpectNotWrapped(document[key], *stored, !stored->is_object(),
                             kind + std::string(" record '") + key + "'");
            InternalSaveHandler::Upload(key, record);
            written.emplace_back(key, std::move(*stored));
        }
    }
    const std::string text = InternalSaveHandler::SerializeSaveData();
    if (!platform::ParseJsonDocument(text) || !InternalSaveHandler::LoadFromText(text)) {
        std::fprintf(stderr, "the game would write a save it cannot read (%s records)\n", kind);
        std::abort();
    }
    for (const auto& [key, stored] : written) {
        const std::optional<Json> again = Stored(InternalSaveHandler::Download<T>(key));
        if (again != stored) {
            std::fprintf(stderr, "the %s record under '%s' was saved as %s and reads back as %s\n", kind,
                         key.c_str(), stored.dump().c_str(), again ? again->dump().c_str() : "nothing");
            std::abort();
        }
    }
}

}  // namespace

int FuzzSaveDocument(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    const std::string original(reinterpret_cast<const char*>(data), size);
    if (!InternalSaveHandler::LoadFromText(original)) return 0;
    std::vector<std::string> keys;
    for (auto it = InternalSaveHandler::Root().begin(); it != InternalSaveHandler::Root().end(); ++it)
        keys.push_back(it.key());

    ReadWriteRead<std::optional<GameData>>(original, keys, "root");
    ReadWriteRead<UnlockData>(original, keys, "unlock");
    ReadWriteRead<ResourceCollectorSaveHandler::ResourceCollectData>(original, keys, "pad");
    ReadWriteRead<std::optional<std::vector<int>>>(original, keys, "money pile");
    ReadWriteRead<std::optional<int>>(original, keys, "table level");
    ReadWriteRead<int>(original, keys, "whole number");
    ReadWriteRead<float>(original, keys, "number");
    ReadWriteRead<std::string>(original, keys, "text");
    return 0;
}
