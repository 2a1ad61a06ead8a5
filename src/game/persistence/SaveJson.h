#pragma once
// The JSON form of saved records. The save document keeps its members in the order they were first
// written, so every record converts to and from nlohmann::ordered_json.
//
// A saved record defines `to_json` / `from_json` next to its class (found by argument-dependent lookup)
// and reads its members with ReadMember, so that a member missing from the file keeps the value the
// record's constructor gave it and a member the record does not know is ignored. Old saves therefore
// load into newer records, and newer saves into older ones.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace SaveJson {

using Json = nlohmann::ordered_json;

// A record stored as anything but an object is refused the way the JSON library refuses any other
// wrong type, so the save handler can answer it with the type's default and one error line.
inline void ExpectObject(const Json& j, const char* record) {
    if (!j.is_object()) {
        throw nlohmann::detail::type_error::create(
            302, std::string("a ") + record + " is saved as an object, not as " + j.type_name(), &j);
    }
}

// Called wherever reading the save had to leave something out or change it (a record, an entry, a
// clamped number): the save handler then keeps a copy of the original file before the first save
// replaces it. `what` is logged as an error.
void ReportDropped(const std::string& what);

// One wording for every saved number that had to be changed to fit where it is read, whatever its
// size or spelling: the line names what was read, the value as stored and what it became, and goes
// through ReportDropped so the original file is kept.
inline void ReportOutOfRange(const std::string& what, const Json& stored, const Json& result) {
    ReportDropped(what + " is out of range (" + stored.dump() + "); it is clamped to " + result.dump());
}

// A stored number that is a whole number, widened so that it compares exactly with any 64-bit bound;
// nothing for anything else (a string, a flag, null, 2.5). The JSON spelling does not matter: 3, 3.0
// and 3e0 are the same whole number, and 1e30 is as whole as 9223372036854775808. Magnitudes beyond
// 2^100 stand in for themselves at 2^100, which is past every bound just the same.
inline std::optional<__int128> WholeNumber(const Json& j) {
    if (j.is_number_unsigned()) return static_cast<__int128>(j.get<Json::number_unsigned_t>());
    if (j.is_number_integer()) return static_cast<__int128>(j.get<Json::number_integer_t>());
    if (!j.is_number_float()) return std::nullopt;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::floor(v) != v) return std::nullopt;
    constexpr double beyond = 0x1p100;
    if (v >= beyond) return static_cast<__int128>(1) << 100;
    if (v <= -beyond) return -(static_cast<__int128>(1) << 100);
    return static_cast<__int128>(v);
}

// Whole numbers are read checked: the library would wrap a stored 3000000000 into an int, or 2^32+5
// into 5. A whole number outside [lo, hi] (by default the type's range) is clamped into it and
// reported; anything but a whole number is refused (false) and `out` is left as it was.
template <class I>
bool ReadInteger(const Json& j, I& out, const std::string& what, I lo = std::numeric_limits<I>::min(),
                 I hi = std::numeric_limits<I>::max()) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    const std::optional<__int128> v = WholeNumber(j);
    if (!v) return false;
    if (*v < lo || *v > hi) {
        out = *v < lo ? lo : hi;
        ReportOutOfRange(what, j, Json(out));
        return true;
    }
    out = static_cast<I>(*v);
    return true;
}

// A value already read that the game could not have reached (a negative amount of money, a step past
// its ladder) is clamped into [lo, hi] with the same report.
template <class I>
I ClampSaved(I value, I lo, I hi, const std::string& what) {
    if (value >= lo && value <= hi) return value;
    const I result = value < lo ? lo : hi;
    ReportOutOfRange(what, Json(value), Json(result));
    return result;
}

// Numbers with a fraction likewise: a stored 1e300 does not fit a float, and converting it would be
// undefined. Out of range is clamped to the largest finite value and reported; a non-number is false.
template <class F>
bool ReadFloating(const Json& j, F& out, const std::string& what) {
    static_assert(std::is_floating_point_v<F>);
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    const double limit = static_cast<double>(std::numeric_limits<F>::max());
    if (v > limit || v < -limit) {
        out = v > 0 ? std::numeric_limits<F>::max() : std::numeric_limits<F>::lowest();
        ReportOutOfRange(what, j, Json(out));
        return true;
    }
    out = static_cast<F>(v);
    return true;
}

// Reads one member of a record into `out`. A missing member keeps `out` as it was; a member that
// cannot be read as T keeps it too and is reported, so the rest of the record still loads.
template <class T>
void ReadMember(const Json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!ReadInteger(*it, out, std::string("Saved member '") + name + "'")) {
            ReportDropped(std::string("Saved member '") + name + "' is not a whole number (" +
                          it->type_name() + "); it keeps its default");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!ReadFloating(*it, out, std::string("Saved member '") + name + "'")) {
            ReportDropped(std::string("Saved member '") + name + "' is not a number (" + it->type_name() +
                          "); it keeps its default");
        }
    } else {
        T read = out;
        try {
            it->get_to(read);
            out = std::move(read);
        } catch (const Json::exception& e) {
            ReportDropped(std::string("Saved member '") + name + "' cannot be read (" + e.what() +
                          "); it keeps its default");
        }
    }
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Values that can be "nothing": the save handler refuses to store a null one.
template <class T>
struct IsNullable : std::bool_constant<std::is_pointer_v<T>> {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsNullable<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
struct IsNumber : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};

template <class T>
struct IsNumberList : std::false_type {};
template <class T, class A>
struct IsNumberList<std::vector<T, A>>
    : std::bool_constant<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> {};

// A list of numbers (a pile's note values, counts per level), every entry read checked. Entries out
// of range are clamped and entries that are not numbers of the right kind are left out; either is
// reported once for the whole list, however long it is. False when `j` is not a list at all.
template <class L>
bool ReadNumberList(const Json& j, L& out, const std::string& what) {
    using N = typename L::value_type;
    if (!j.is_array()) return false;
    L read;
    read.reserve(j.size());
    std::size_t clamped = 0, dropped = 0;
    for (const Json& entry : j) {
        N value{};
        if constexpr (std::is_integral_v<N>) {
            const std::optional<__int128> whole = WholeNumber(entry);
            if (!whole) {
                ++dropped;
                continue;
            }
            const __int128 lo = std::numeric_limits<N>::min(), hi = std::numeric_limits<N>::max();
            if (*whole < lo || *whole > hi) ++clamped;
            value = static_cast<N>(*whole < lo ? lo : (*whole > hi ? hi : *whole));
        } else {
            if (!entry.is_number()) {
                ++dropped;
                continue;
            }
            const double v = entry.get<double>();
            const double limit = static_cast<double>(std::numeric_limits<N>::max());
            if (v > limit || v < -limit) ++clamped;
            value = static_cast<N>(v > limit ? limit : (v < -limit ? -limit : v));
        }
        read.push_back(value);
    }
    if (clamped)
        ReportDropped(what + ": " + std::to_string(clamped) + " entries are out of range; they are clamped");
    if (dropped)
        ReportDropped(what + ": " + std::to_string(dropped) + " entries are not numbers; they are left out");
    out = std::move(read);
    return true;
}

}  // namespace SaveJson
